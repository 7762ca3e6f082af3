// The sequence test's walk (tests/support/sequencewalker.h), for as long as
// asked: every rule is still checked after every step, and every few
// seconds the resident memory is printed; after the first minute it should
// stay flat. A broken rule ends the run with the seed, the step and the
// last steps, which tst_sequence replays. Not part of the test suite:
// `make soak` (SOAK_SECONDS, SOAK_SEED).
//
//     brimzel_soak [seconds] [seed]
#include "sequencewalker.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

long residentMb() {
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return -1;
    long pages = 0, resident = 0;
    const int got = std::fscanf(f, "%ld %ld", &pages, &resident);
    std::fclose(f);
    return got == 2 ? resident * sysconf(_SC_PAGESIZE) / (1024 * 1024) : -1;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 300;
    const unsigned seed = argc > 2 ? unsigned(std::strtoul(argv[2], nullptr, 10)) : 1u;

    int status = 0;
    {
        // The log keeps the last steps only, or it would be what grows.
        walk::Walker walker(seed, 200);
        QElapsedTimer clock;
        clock.start();
        qint64 nextReport = 0;
        std::printf("seed %u, %d s\nseconds\tsteps\tRSS MB\n", seed, seconds);
        while (clock.elapsed() < qint64(seconds) * 1000) {
            if (clock.elapsed() >= nextReport) {
                std::printf("%lld\t%d\t%ld\n", static_cast<long long>(clock.elapsed() / 1000),
                            walker.Steps(), residentMb());
                std::fflush(stdout);
                nextReport += 5000;
            }
            const QString broken = walker.Step();
            if (!broken.isEmpty()) {
                std::fprintf(stderr, "%s", qPrintable(walker.Report(broken)));
                status = 1;
                break;
            }
        }
        std::printf("%lld\t%d\t%ld\n", static_cast<long long>(clock.elapsed() / 1000),
                    walker.Steps(), residentMb());
    }
    return status;
}
