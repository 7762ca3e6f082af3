#pragma once
// For tests that put the program under a limit of the machine (address
// space, threads, open files) and check that it says so, keeps its game and
// works again once the limit is lifted. Each case runs in a child process,
// this binary again, so that a limit never reaches the test itself and a
// case that ends its process fails alone. Main of such a test:
//
//     BRIMZEL_LIMITS_TEST_MAIN(TestClass, PlayCase)
//
// where `int PlayCase(const QByteArray& name)` plays the case in the child
// (a QApplication on the test's platform is there) and tells what happened
// with Say(), a line at a time; the test runs it with RunCase(name) and
// compares the lines.
#include "memorybounds.h"
#include "testsupport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QtTest>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <new>
#include <vector>

#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

inline constexpr int kSkipLimits = 77;

// ------------------------------------------------------------ in the child

inline void Say(const QString& line) {
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// Runs the event loop until done() holds or ms pass; whether it held.
inline bool WaitUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.hasExpired(ms)) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::qSleep(2);
    }
    return true;
}

#ifdef __SANITIZE_ADDRESS__
// AddressSanitizer maps terabytes of shadow memory before main, so no
// address-space limit can be set under it. In its place, under the
// sanitizer, the allocations made through operator new (every table of the
// hint solvers) draw on a budget while a limit is on, and one that finds it
// spent throws std::bad_alloc, as operator new does when the address space
// is full.
namespace limits_detail {
inline std::atomic<bool> budgeted{false};
inline std::atomic<long long> budget{0};
inline void* take(std::size_t size, std::size_t align, bool nothrow) {
    void* p = align > alignof(std::max_align_t)
                  ? std::aligned_alloc(align, (size + align - 1) / align * align)
                  : std::malloc(size ? size : 1);
    if (p && budgeted.load()) {
        const long long used = (long long)malloc_usable_size(p);
        if (budget.fetch_sub(used) < used) {
            budget.fetch_add(used);
            std::free(p);
            p = nullptr;
        }
    }
    if (!p && !nothrow) throw std::bad_alloc();
    return p;
}
inline void give(void* p) {
    if (!p) return;
    if (budgeted.load()) budget.fetch_add((long long)malloc_usable_size(p));
    std::free(p);
}
} // namespace limits_detail
void* operator new(std::size_t n) {
    return limits_detail::take(n, 0, false);
}
void* operator new[](std::size_t n) {
    return limits_detail::take(n, 0, false);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    return limits_detail::take(n, 0, true);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    return limits_detail::take(n, 0, true);
}
void* operator new(std::size_t n, std::align_val_t a) {
    return limits_detail::take(n, std::size_t(a), false);
}
void* operator new[](std::size_t n, std::align_val_t a) {
    return limits_detail::take(n, std::size_t(a), false);
}
void operator delete(void* p) noexcept {
    limits_detail::give(p);
}
void operator delete[](void* p) noexcept {
    limits_detail::give(p);
}
void operator delete(void* p, std::size_t) noexcept {
    limits_detail::give(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    limits_detail::give(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    limits_detail::give(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    limits_detail::give(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    limits_detail::give(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    limits_detail::give(p);
}
#endif

// No more address space than the process has mapped and `headroom` bytes:
// RLIMIT_AS, or under AddressSanitizer the budget above (which leaves
// threads' stacks out of the count).
class AddressSpaceLimit {
public:
    explicit AddressSpaceLimit(std::size_t headroom) {
#ifdef __SANITIZE_ADDRESS__
        limits_detail::budget = (long long)headroom;
        limits_detail::budgeted = true;
#else
        getrlimit(RLIMIT_AS, &saved_);
        long pages = 0;
        if (FILE* f = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
            std::fclose(f);
        }
        rlimit tight = saved_;
        tight.rlim_cur = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + headroom;
        on_ = pages > 0 && setrlimit(RLIMIT_AS, &tight) == 0;
#endif
    }
    ~AddressSpaceLimit() {
        Lift();
    }
    AddressSpaceLimit(const AddressSpaceLimit&) = delete;
    AddressSpaceLimit& operator=(const AddressSpaceLimit&) = delete;
    // Whether the limit could be set.
    bool On() const {
#ifdef __SANITIZE_ADDRESS__
        return true;
#else
        return on_;
#endif
    }
    void Lift() {
#ifdef __SANITIZE_ADDRESS__
        limits_detail::budgeted = false;
#else
        if (on_) setrlimit(RLIMIT_AS, &saved_);
        on_ = false;
#endif
    }

private:
#ifndef __SANITIZE_ADDRESS__
    rlimit saved_{};
    bool on_ = false;
#endif
};

// Room for `room` more threads in the whole process: a pids cgroup the
// test made for this child (BRIMZEL_CGROUP), which the child joins. Raising
// RLIMIT_NPROC would not do: root is exempt from it, and it counts every
// process of the user on the machine.
class ThreadLimit {
public:
    explicit ThreadLimit(int room) : dir_(qEnvironmentVariable("BRIMZEL_CGROUP")) {
        if (dir_.isEmpty() || !write("cgroup.procs", QByteArray::number(qint64(getpid())))) return;
        QFile current(dir_ + "/pids.current");
        if (!current.open(QIODevice::ReadOnly)) return;
        const int now = current.readAll().trimmed().toInt();
        on_ = now > 0 && write("pids.max", QByteArray::number(now + room));
    }
    ~ThreadLimit() { Lift(); }
    ThreadLimit(const ThreadLimit&) = delete;
    ThreadLimit& operator=(const ThreadLimit&) = delete;
    bool On() const { return on_; }
    void Lift() {
        if (on_) write("pids.max", "max");
        on_ = false;
    }

private:
    bool write(const char* file, const QByteArray& value) {
        QFile f(dir_ + '/' + file);
        return f.open(QIODevice::WriteOnly) && f.write(value) == value.size() && f.flush();
    }
    QString dir_;
    bool on_ = false;
};

// No descriptor left but `spare`: the soft open-files limit lowered (to be
// quick) and every free number below it taken.
class DescriptorLimit {
public:
    explicit DescriptorLimit(int spare) {
        getrlimit(RLIMIT_NOFILE, &saved_);
        rlimit low = saved_;
        low.rlim_cur = std::min<rlim_t>(saved_.rlim_cur, 512);
        if (setrlimit(RLIMIT_NOFILE, &low) != 0) return;
        for (;;) {
            const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
            if (fd < 0) break;
            taken_.push_back(fd);
        }
        on_ = errno == EMFILE && int(taken_.size()) > spare;
        for (int i = 0; i < spare && !taken_.empty(); ++i) {
            ::close(taken_.back());
            taken_.pop_back();
        }
    }
    ~DescriptorLimit() { Lift(); }
    DescriptorLimit(const DescriptorLimit&) = delete;
    DescriptorLimit& operator=(const DescriptorLimit&) = delete;
    bool On() const { return on_; }
    void Lift() {
        for (int fd : taken_)
            ::close(fd);
        taken_.clear();
        setrlimit(RLIMIT_NOFILE, &saved_);
        on_ = false;
    }

private:
    rlimit saved_{};
    std::vector<int> taken_;
    bool on_ = false;
};

// Boxes the program would show, told as "message: <text>" lines.
class SaidMessages : public MessageRecorder {
public:
    // The texts shown since the last call, joined by "; ", or "-" for none.
    QString Take() {
        const QString said =
            texts.isEmpty() ? QStringLiteral("-") : texts.join(QStringLiteral("; "));
        texts.clear();
        return said;
    }
};

// ------------------------------------------------------------ in the test

struct CaseRun {
    QStringList lines; // what the child said
    QString failure;   // empty when it ended with 0 as it should
};

// Runs case `name` in a child, which should end with `exitCode`; `env` is
// added to the child's environment.
inline CaseRun RunCase(const QByteArray& name, const QStringList& env = {}, int timeoutMs = 180000,
                       int exitCode = 0) {
    CaseRun run;
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("BRIMZEL_LIMITS_CASE", QString::fromLatin1(name));
    for (const QString& entry : env)
        environment.insert(entry.section('=', 0, 0), entry.section('=', 1));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {});
    if (!child.waitForFinished(timeoutMs)) {
        child.kill();
        child.waitForFinished();
        run.failure = "still running after " + QString::number(timeoutMs / 1000) + " s";
    }
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(child.readAllStandardError());
    run.lines = out.split('\n', Qt::SkipEmptyParts);
    if (run.failure.isEmpty() && child.exitStatus() != QProcess::NormalExit)
        run.failure = "the child was ended by a signal";
    else if (run.failure.isEmpty() && child.exitCode() != exitCode)
        run.failure = "the child ended with " + QString::number(child.exitCode());
    else if (run.failure.isEmpty() && err.contains("Sanitizer"))
        run.failure = "the sanitizer found a fault";
    if (!run.failure.isEmpty())
        run.failure += "\nsaid: " + run.lines.join(" | ") + "\nerrors: " + err.right(3000);
    return run;
}

// A pids cgroup of its own for a child (ThreadLimit), made by the test and
// removed once the child has ended. Where the machine offers none that the
// test may make (no pids controller, not root), Parent() is empty.
class ChildCgroup {
public:
    static QString Parent() {
        if (::access("/sys/fs/cgroup/pids/cgroup.procs", W_OK) == 0) return "/sys/fs/cgroup/pids";
        QFile controllers("/sys/fs/cgroup/cgroup.subtree_control");
        if (controllers.open(QIODevice::ReadOnly) &&
            controllers.readAll().split(' ').contains("pids") &&
            ::access("/sys/fs/cgroup/cgroup.procs", W_OK) == 0)
            return "/sys/fs/cgroup";
        return QString();
    }
    ChildCgroup() {
        static int made = 0;
        const QString parent = Parent();
        if (parent.isEmpty()) return;
        const QString dir =
            QString("%1/brimzel-test-%2-%3").arg(parent).arg(qint64(getpid())).arg(++made);
        if (QDir().mkdir(dir)) dir_ = dir;
    }
    ~ChildCgroup() {
        if (!dir_.isEmpty()) QDir().rmdir(dir_);
    }
    ChildCgroup(const ChildCgroup&) = delete;
    ChildCgroup& operator=(const ChildCgroup&) = delete;
    // What the child's environment needs, or empty when none could be made.
    QString Env() const { return dir_.isEmpty() ? QString() : "BRIMZEL_CGROUP=" + dir_; }

private:
    QString dir_;
};

#define BRIMZEL_LIMITS_TEST_MAIN(TestClass, PlayCase)                                              \
    int main(int argc, char** argv) {                                                              \
        const QByteArray playCase = qgetenv("BRIMZEL_LIMITS_CASE");                                \
        if (!playCase.isEmpty()) {                                                                 \
            QApplication app(argc, argv);                                                          \
            return PlayCase(playCase);                                                             \
        }                                                                                          \
        QApplication app(argc, argv);                                                              \
        TestClass test;                                                                            \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
