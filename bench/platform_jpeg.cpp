// What opening a large JPEG costs: cropped to a 1280x1024 screen against a
// whole decode, and the preview's quarter-scale decode against a full one.
// Each case runs in a fresh process so that its peak memory is its own.
// When djpeg is on the PATH, each whole decode is also set against djpeg
// decoding the same file in the same run (to /dev/null, as a process of its
// own, so its time includes starting up), by wall-clock and by CPU time.
//
//   bench_platform_jpeg [folder]   (default: a temporary folder)
#include "platform/core/picturefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <jpeglib.h>

namespace {

constexpr int kRuns = 5;

// Something like a photograph for the encoder: soft gradients with fine
// grain, so that the file has a realistic size (a few MB) and every block
// carries detail.
bool writePhoto(const QString& path, int w, int h, bool progressive) {
    std::FILE* f = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!f) return false;
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, f);
    c.image_width = JDIMENSION(w);
    c.image_height = JDIMENSION(h);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    if (progressive) jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    std::vector<JSAMPLE> row(std::size_t(w) * 3);
    quint32 seed = 12345;
    while (c.next_scanline < c.image_height) {
        const int y = int(c.next_scanline);
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int grain = int(seed >> 27) - 16;
            row[3 * x] = JSAMPLE(std::clamp(x * 255 / w + grain, 0, 255));
            row[3 * x + 1] = JSAMPLE(std::clamp(y * 255 / h + grain, 0, 255));
            row[3 * x + 2] =
                JSAMPLE(std::clamp(((x / 97 + y / 89) % 2) * 160 + grain + 40, 0, 255));
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::fclose(f);
    return true;
}

double cpuMsNow() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

// Child: decode kRuns times, print the median wall-clock and CPU time in ms.
int runCase(const char* mode, const char* path) {
    std::vector<double> times, cpu;
    QImage img;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer t;
        t.start();
        const double cpu0 = cpuMsNow();
        bool ok = true;
        if (std::strcmp(mode, "whole") == 0)
            ok = platform::DecodeJpeg(path, img);
        else if (std::strcmp(mode, "screen") == 0)
            ok = platform::DecodeJpeg(path, img, QSize(1280, 1024));
        else if (std::strcmp(mode, "quarter") == 0)
            ok = platform::DecodeJpegQuarter(path, img);
        if (!ok) {
            std::printf("failed\n");
            return 1;
        }
        times.push_back(t.nsecsElapsed() / 1e6);
        cpu.push_back(cpuMsNow() - cpu0);
        img = QImage();
    }
    std::printf("%.1f %.1f\n", median(times), median(cpu));
    return 0;
}

struct Result {
    double ms = -1;
    double cpuMs = -1;
    long peakMb = -1;
};

Result spawn(const char* self, const char* mode, const QString& path) {
    int pipefd[2];
    if (pipe(pipefd) != 0) return {};
    const QByteArray file = QFile::encodeName(path);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipefd[1], STDOUT_FILENO);
        close(pipefd[0]);
        execl(self, self, "--case", mode, file.constData(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipefd[1]);
    char buf[64] = {};
    const ssize_t n = read(pipefd[0], buf, sizeof buf - 1);
    close(pipefd[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    Result r;
    if (n > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0)
        std::sscanf(buf, "%lf %lf", &r.ms, &r.cpuMs);
    r.peakMb = usage.ru_maxrss / 1024;
    return r;
}

// djpeg decoding the file kRuns times, each a process of its own: the
// median wall-clock and CPU time. ms stays -1 when djpeg cannot be run.
Result djpeg(const QString& path) {
    const QByteArray file = QFile::encodeName(path);
    std::vector<double> times, cpu;
    for (int i = 0; i < kRuns; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        const pid_t pid = fork();
        if (pid == 0) {
            const int null = open("/dev/null", O_WRONLY);
            if (null >= 0) dup2(null, STDERR_FILENO);
            execlp("djpeg", "djpeg", "-outfile", "/dev/null", file.constData(),
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count());
        cpu.push_back((usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                      (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3);
    }
    Result r;
    r.ms = median(times);
    r.cpuMs = median(cpu);
    return r;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--case") == 0) return runCase(argv[2], argv[3]);
    QCoreApplication app(argc, argv);

    QTemporaryDir tmp;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : tmp.path();
    struct File {
        const char* name;
        int w, h;
        bool progressive;
    };
    const File files[] = {
        {"baseline 6000x4000", 6000, 4000, false},
        {"progressive 6000x4000", 6000, 4000, true},
        {"baseline 12000x8000", 12000, 8000, false},
    };
    const char* self = "/proc/self/exe";
    char exe[4096] = {};
    if (readlink(self, exe, sizeof exe - 1) > 0) self = exe;

    const Result idle = spawn(self, "none", QString());
    std::printf("Each case in a fresh process; time is the median of %d decodes (wall-clock,\n"
                "then CPU), peak is the process's maximum resident set (an idle process: %ld "
                "MB).\n\n",
                kRuns, idle.peakMb);
    std::printf("%-24s %-28s %10s %10s %10s\n", "file", "decode", "time ms", "CPU ms", "peak MB");
    std::vector<std::string> rows;
    for (const File& f : files) {
        const QString path = QDir(folder).filePath(
            QString("bench-%1x%2%3.jpg").arg(f.w).arg(f.h).arg(f.progressive ? "-prog" : ""));
        if (!QFile::exists(path) && !writePhoto(path, f.w, f.h, f.progressive)) {
            std::printf("cannot write %s\n", qPrintable(path));
            return 1;
        }
        const double mb = QFile(path).size() / 1048576.0;
        const struct {
            const char* mode;
            const char* label;
        } cases[] = {{"whole", "whole picture"},
                     {"screen", "top-left 1280x1024 (open)"},
                     {"quarter", "quarter scale (preview)"}};
        Result whole;
        for (const auto& c : cases) {
            const Result r = spawn(self, c.mode, path);
            if (std::strcmp(c.mode, "whole") == 0) whole = r;
            if (r.ms < 0)
                std::printf("%-24s %-28s %10s %10s %10ld\n", f.name, c.label, "refused", "",
                            r.peakMb);
            else
                std::printf("%-24s %-28s %10.1f %10.1f %10ld\n", f.name, c.label, r.ms, r.cpuMs,
                            r.peakMb);
        }
        const Result ref = djpeg(path);
        if (ref.ms > 0)
            std::printf("%-24s %-28s %10.1f %10.1f\n", "", "djpeg, whole (process)", ref.ms,
                        ref.cpuMs);
        if (ref.ms > 0 && whole.ms > 0)
            std::printf("%-24s whole / djpeg: %.2fx wall-clock, %.2fx CPU\n", "", whole.ms / ref.ms,
                        whole.cpuMs / ref.cpuMs);
        // The table carries the measure the goal is set for: a baseline photograph.
        if (ref.ms > 0 && whole.ms > 0 && !f.progressive) {
            char row[256];
            for (int k = 0; k < 2; ++k) {
                const double ours = k == 0 ? whole.ms : whole.cpuMs;
                const double theirs = k == 0 ? ref.ms : ref.cpuMs;
                std::snprintf(row, sizeof row,
                              "| whole-picture JPEG decode, %s (%s) | %.0f ms | djpeg %.0f ms | "
                              "%.2fx | <= 1.20x | %s |",
                              f.name, k == 0 ? "wall-clock" : "CPU", ours, theirs, ours / theirs,
                              ours / theirs <= 1.2 ? "yes" : "no");
                rows.push_back(row);
            }
        }
        std::printf("%-24s (file %.1f MB)\n", "", mb);
    }
    // The lines make bench gathers into its table.
    std::printf("\n");
    for (const std::string& row : rows)
        std::printf("%s\n", row.c_str());
    return 0;
}
