// Start-up against the floor: the real program and a minimal Qt Widgets
// program (QApplication and one empty QWidget, built by the same CMake with
// the same flags) are started in turn under a private Xvfb, interleaved so
// that both see the same machine. For each start:
//
//   - launch -> mapped: from just before fork() to the X server's MapNotify
//     for the first top-level window, read from the server itself (no
//     polling delay);
//   - start-up CPU: user + system time of the process once it has gone idle
//     after its window came up (its first paint included);
//   - peak RSS: the process's maximum resident set at that moment.
//
// The process is then killed, so that no shutdown work is counted.
//
//   bench_shell_startup [runs] [program] [floor]
//
// Defaults: 15 runs, the program and the floor from this benchmark's folder.
#include "privatex.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

std::string folderOfSelf() {
    char exe[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return ".";
    std::string path(exe, std::size_t(n));
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

// CPU time of every live thread of the process, in nanoseconds.
long long threadsCpuNs(pid_t pid) {
    const std::string dir = "/proc/" + std::to_string(pid) + "/task";
    DIR* d = opendir(dir.c_str());
    if (!d) return -1;
    long long sum = 0;
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.') continue;
        const std::string file = dir + "/" + e->d_name + "/schedstat";
        if (std::FILE* f = std::fopen(file.c_str(), "r")) {
            long long ns = 0;
            if (std::fscanf(f, "%lld", &ns) == 1) sum += ns;
            std::fclose(f);
        }
    }
    closedir(d);
    return sum;
}

struct Sample {
    double mapMs = -1;
    double cpuMs = -1;
    double rssMb = -1;
};

class Bench {
public:
    Bench(xcb_connection_t* conn, std::string display)
        : conn_(conn), display_(std::move(display)) {}

    Sample run(const std::string& program) {
        drain();
        Sample s;
        const auto t0 = Clock::now();
        const pid_t pid = fork();
        if (pid == 0) {
            setenv("DISPLAY", display_.c_str(), 1);
            setenv("QT_QPA_PLATFORM", "xcb", 1);
            unsetenv("WAYLAND_DISPLAY");
            const int null = open("/dev/null", O_WRONLY);
            if (null >= 0) {
                dup2(null, STDOUT_FILENO);
                dup2(null, STDERR_FILENO);
            }
            execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        if (pid < 0) return s;
        if (waitForMap()) s.mapMs = msSince(t0);
        waitForIdle(pid);
        kill(pid, SIGKILL);
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        if (s.mapMs >= 0) {
            s.cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                      (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
            s.rssMb = usage.ru_maxrss / 1024.0;
        }
        return s;
    }

private:
    // The first top-level window mapped by anyone (only the one client runs).
    bool waitForMap() {
        const int fd = xcb_get_file_descriptor(conn_);
        const auto deadline = Clock::now() + std::chrono::seconds(20);
        for (;;) {
            while (xcb_generic_event_t* e = xcb_poll_for_event(conn_)) {
                const bool mapped =
                    (e->response_type & 0x7f) == XCB_MAP_NOTIFY &&
                    !reinterpret_cast<xcb_map_notify_event_t*>(e)->override_redirect;
                std::free(e);
                if (mapped) return true;
            }
            if (xcb_connection_has_error(conn_)) return false;
            const int left =
                int(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now())
                        .count());
            if (left <= 0) return false;
            pollfd p{fd, POLLIN, 0};
            poll(&p, 1, left);
        }
    }

    // Idle: no thread used a measurable amount of CPU over two samples in a row.
    static void waitForIdle(pid_t pid) {
        long long last = threadsCpuNs(pid);
        int quiet = 0;
        for (int i = 0; i < 100 && quiet < 2; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            const long long now = threadsCpuNs(pid);
            quiet = now >= 0 && now - last < 200'000 ? quiet + 1 : 0;
            last = now;
        }
    }

    void drain() {
        xcb_aux_sync();
        while (xcb_generic_event_t* e = xcb_poll_for_event(conn_))
            std::free(e);
    }

    void xcb_aux_sync() {
        std::free(xcb_get_input_focus_reply(conn_, xcb_get_input_focus(conn_), nullptr));
    }

    xcb_connection_t* conn_;
    std::string display_;
};

double median(std::vector<double> v) {
    v.erase(std::remove_if(v.begin(), v.end(), [](double x) { return x < 0; }), v.end());
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void row(const char* measure, double ours, double floor, const char* unit, double goal) {
    const double ratio = ours / floor;
    std::printf("| %s | %.1f %s | %.1f %s | %.2fx | <= %.2fx | %s |\n", measure, ours, unit, floor,
                unit, ratio, goal, ratio <= goal ? "yes" : "no");
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const std::string here = folderOfSelf();
    const std::string program = argc > 2 ? argv[2] : here + "/brimzel";
    const std::string floor = argc > 3 ? argv[3] : here + "/floor_qt_hello";
    for (const std::string& p : {program, floor})
        if (access(p.c_str(), X_OK) != 0) {
            std::fprintf(stderr, "missing %s\n", p.c_str());
            return 1;
        }

    const PrivateX server("1280x1024x24");
    const std::string& display = server.Display();
    if (display.empty()) {
        std::fprintf(stderr, "cannot start Xvfb (Debian package xvfb)\n");
        return 1;
    }
    int screenNumber = 0;
    xcb_connection_t* conn = xcb_connect(display.c_str(), &screenNumber);
    if (xcb_connection_has_error(conn)) {
        std::fprintf(stderr, "cannot connect to the private X server\n");
        return 1;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(conn)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(conn, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(conn);

    Bench bench(conn, display);
    // One start of each first, so that both find their files in the cache.
    bench.run(program);
    bench.run(floor);
    std::vector<double> map[2], cpu[2], rss[2];
    int failed = 0;
    for (int i = 0; i < runs; ++i) {
        // Alternate which goes first, so neither always follows the other.
        for (int k = 0; k < 2; ++k) {
            const int which = (i + k) % 2;
            const Sample s = bench.run(which == 0 ? program : floor);
            if (s.mapMs < 0) ++failed;
            map[which].push_back(s.mapMs);
            cpu[which].push_back(s.cpuMs);
            rss[which].push_back(s.rssMb);
        }
    }
    xcb_disconnect(conn);
    if (failed) {
        std::fprintf(stderr, "%d starts never mapped a window\n", failed);
        return 1;
    }

    std::printf("Start-up under a private Xvfb, %d interleaved starts each, medians:\n", runs);
    std::printf("  %-22s %10s %10s\n", "", "BRIMZEL", "Qt floor");
    std::printf("  %-22s %10.1f %10.1f\n", "launch -> mapped, ms", median(map[0]), median(map[1]));
    std::printf("  %-22s %10.1f %10.1f\n", "start-up CPU, ms", median(cpu[0]), median(cpu[1]));
    std::printf("  %-22s %10.1f %10.1f\n", "peak RSS, MB", median(rss[0]), median(rss[1]));
    char label[96];
    std::snprintf(label, sizeof label, "launch -> launcher window mapped (median of %d)", runs);
    row(label, median(map[0]), median(map[1]), "ms", 1.2);
    row("start-up CPU", median(cpu[0]), median(cpu[1]), "ms", 1.3);
    row("peak RSS at start", median(rss[0]), median(rss[1]), "MB", 1.15);
    return 0;
}
