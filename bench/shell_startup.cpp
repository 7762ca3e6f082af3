// Start-up against two floors: the real program and two minimal Qt Widgets
// programs built by the same CMake with the same flags, an empty window the
// launcher's size (floor_qt_hello) and the same window drawing the
// launcher's three text captions in its fonts (floor_qt_captions), are
// started in turn under a private Xvfb, interleaved so that all three see
// the same machine. For each start:
//
//   - launch -> mapped: from just before fork() to the X server's MapNotify
//     for the first top-level window, read from the server itself (no
//     polling delay);
//   - start-up CPU: user + system time of the process once it has gone idle
//     after its window came up (its first paint included);
//   - peak RSS: the process's maximum resident set at that moment.
//
// The process is then killed, so that no shutdown work is counted. Each
// ratio is the median of the ratios within one round, so that a round the
// machine was busy for counts once and does not move the figure.
//
// Once more for each program at the end: the wake-ups of an idle process,
// the context switches of all its threads over two seconds after it has
// gone idle (the launcher's clock is stopped at start).
//
//   bench_shell_startup [runs] [program] [empty floor] [captions floor]
//
// Defaults: 24 runs, the programs from this benchmark's folder.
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

// Context switches of every live thread of the process: each time one of
// them went to sleep or was put off the processor.
long long threadsSwitches(pid_t pid) {
    const std::string dir = "/proc/" + std::to_string(pid) + "/task";
    DIR* d = opendir(dir.c_str());
    if (!d) return -1;
    long long sum = 0;
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.') continue;
        const std::string file = dir + "/" + e->d_name + "/status";
        if (std::FILE* f = std::fopen(file.c_str(), "r")) {
            char line[256];
            long long n = 0;
            while (std::fgets(line, sizeof line, f))
                if (std::sscanf(line, "voluntary_ctxt_switches: %lld", &n) == 1 ||
                    std::sscanf(line, "nonvoluntary_ctxt_switches: %lld", &n) == 1)
                    sum += n;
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
    long long wakeups = -1; // over idleSeconds, when asked for
};

class Bench {
public:
    Bench(xcb_connection_t* conn, std::string display)
        : conn_(conn), display_(std::move(display)) {}

    // idleSeconds > 0: once idle, the process's wake-ups over that time.
    Sample run(const std::string& program, int idleSeconds = 0) {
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
        if (idleSeconds > 0) {
            const long long before = threadsSwitches(pid);
            std::this_thread::sleep_for(std::chrono::seconds(idleSeconds));
            const long long after = threadsSwitches(pid);
            if (before >= 0 && after >= 0) s.wakeups = after - before;
        }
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

// The median of ours / floor within each round.
double medianRatio(const std::vector<double>& ours, const std::vector<double>& floor) {
    std::vector<double> r;
    for (std::size_t i = 0; i < ours.size() && i < floor.size(); ++i)
        if (ours[i] > 0 && floor[i] > 0) r.push_back(ours[i] / floor[i]);
    return median(r);
}

enum { Program, Empty, Captions, Kinds };
const char* const Names[Kinds] = {"BRIMZEL", "empty window", "captions"};

struct Series {
    std::vector<double> values[Kinds];
};

// A row of the table: ours against one floor, with the goal when there is one.
void row(const char* measure, const Series& s, int floor, const char* unit, double goal) {
    const double ours = median(s.values[Program]);
    const double base = median(s.values[floor]);
    const double ratio = medianRatio(s.values[Program], s.values[floor]);
    char goalText[32] = "";
    if (goal > 0) std::snprintf(goalText, sizeof goalText, "<= %.2fx", goal);
    std::printf("| %s | %.1f %s | %s %.1f %s | %.2fx | %s | %s |\n", measure, ours, unit,
                Names[floor], base, unit, ratio, goal > 0 ? goalText : "(for reference)",
                goal <= 0       ? ""
                : ratio <= goal ? "yes"
                                : "no");
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 24;
    const std::string here = folderOfSelf();
    const std::string programs[Kinds] = {
        argc > 2 ? argv[2] : here + "/brimzel",
        argc > 3 ? argv[3] : here + "/floor_qt_hello",
        argc > 4 ? argv[4] : here + "/floor_qt_captions",
    };
    for (const std::string& p : programs)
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
    // One start of each first, so that all find their files in the cache.
    for (const std::string& p : programs)
        bench.run(p);
    Series map, cpu, rss;
    int failed = 0;
    for (int i = 0; i < runs; ++i) {
        // Rotate which goes first, so none always follows another.
        for (int k = 0; k < Kinds; ++k) {
            const int which = (i + k) % Kinds;
            const Sample s = bench.run(programs[which]);
            if (s.mapMs < 0) ++failed;
            map.values[which].push_back(s.mapMs);
            cpu.values[which].push_back(s.cpuMs);
            rss.values[which].push_back(s.rssMb);
        }
    }
    long long wakeups[Kinds];
    constexpr int IdleSeconds = 2;
    for (int k = 0; k < Kinds; ++k)
        wakeups[k] = bench.run(programs[k], IdleSeconds).wakeups;
    xcb_disconnect(conn);
    if (failed) {
        std::fprintf(stderr, "%d starts never mapped a window\n", failed);
        return 1;
    }

    std::printf("Start-up under a private Xvfb, %d interleaved starts each, medians:\n", runs);
    std::printf("  %-24s %10s %13s %10s\n", "", Names[Program], Names[Empty], Names[Captions]);
    const Series* all[] = {&map, &cpu, &rss};
    const char* labels[] = {"launch -> mapped, ms", "start-up CPU, ms", "peak RSS, MiB"};
    for (int m = 0; m < 3; ++m)
        std::printf("  %-24s %10.1f %13.1f %10.1f\n", labels[m], median(all[m]->values[Program]),
                    median(all[m]->values[Empty]), median(all[m]->values[Captions]));
    std::printf("  %-24s %10lld %13lld %10lld\n", "idle wake-ups in 2 s", wakeups[Program],
                wakeups[Empty], wakeups[Captions]);
    std::printf("  ratios are medians of the ratios within each round\n");
    char label[96];
    std::snprintf(label, sizeof label, "launch -> launcher window mapped (median of %d)", runs);
    row(label, map, Captions, "ms", 1.1);
    row(label, map, Empty, "ms", 0);
    row("start-up CPU", cpu, Captions, "ms", 0);
    row("start-up CPU", cpu, Empty, "ms", 0);
    row("peak RSS at start", rss, Captions, "MiB", 1.1);
    row("peak RSS at start", rss, Empty, "MiB", 0);
    std::printf("| idle wake-ups in %d s, clock stopped | %lld | captions %lld | | 0 | %s |\n",
                IdleSeconds, wakeups[Program], wakeups[Captions],
                wakeups[Program] == 0 ? "yes" : "no");
    return 0;
}
