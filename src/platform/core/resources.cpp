#include "platform/core/resources.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <vector>

namespace platform {

void RaiseOpenFilesLimit() {
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur == files.rlim_max) return;
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
}

bool DescriptorsToSpare(int count) {
    // Opened and closed at once: the only sure way to know, since the
    // free numbers below the limit may lie anywhere.
    std::vector<int> opened;
    opened.reserve(std::size_t(count));
    while (int(opened.size()) < count) {
        const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (fd < 0) break;
        opened.push_back(fd);
    }
    const bool enough = int(opened.size()) == count;
    for (const int fd : opened)
        ::close(fd);
    return enough;
}

} // namespace platform
