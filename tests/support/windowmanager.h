#pragma once
// A real window manager on the private X server of xserver.h, for the tests
// that check what only a manager does: stacking, frames, focus, placement.
// Main of such a test (the manager is named by BRIMZEL_WM, which CMake sets
// for each manager the test runs under):
//
//     BRIMZEL_WM_TEST_MAIN(TestClass)
//
// A manager that is not installed skips the test (exit kSkipX11 with a SKIP
// line); one that is installed but does not come up is a failure. The
// manager, and the private session bus xfwm4 keeps its settings on, end with
// the test.
#include "shell/forms.h"
#include "shell/ustart.h"
#include "xserver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QTemporaryDir>
#include <QThread>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>
#include <xcb/xcb.h>

// What the test reads from the X server itself, never from Qt: the
// manager's stacking list, the frames it draws, the window it made active.
class XServerView {
public:
    XServerView() : c_(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(c_)) return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
    }
    ~XServerView() { xcb_disconnect(c_); }
    XServerView(const XServerView&) = delete;
    XServerView& operator=(const XServerView&) = delete;

    bool Ok() const { return root_ != 0; }
    xcb_window_t Root() const { return root_; }

    xcb_atom_t Atom(const char* name) const {
        auto* r = xcb_intern_atom_reply(
            c_, xcb_intern_atom(c_, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t atom = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(r);
        return atom;
    }

    QList<quint32> Property(xcb_window_t w, const char* name, xcb_atom_t type) const {
        QList<quint32> values;
        auto* r = xcb_get_property_reply(c_, xcb_get_property(c_, 0, w, Atom(name), type, 0, 4096),
                                         nullptr);
        if (r && r->format == 32 && r->type == type) {
            const auto* data = static_cast<const quint32*>(xcb_get_property_value(r));
            for (int i = 0; i < xcb_get_property_value_length(r) / 4; ++i)
                values.append(data[i]);
        }
        std::free(r);
        return values;
    }

    // The managed windows, bottom to top, as the manager stacks them.
    QList<quint32> Stacking() const {
        return Property(root_, "_NET_CLIENT_LIST_STACKING", XCB_ATOM_WINDOW);
    }
    quint32 ActiveWindow() const {
        return Property(root_, "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW).value(0);
    }
    // The window holding the keyboard focus, as the server sees it.
    quint32 InputFocus() const {
        auto* r = xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr);
        const quint32 w = r ? r->focus : 0;
        std::free(r);
        return w;
    }
    bool Viewable(xcb_window_t w) const {
        auto* r = xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, w), nullptr);
        const bool viewable = r && r->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(r);
        return viewable;
    }
    // The window the manager framed w in: the child of the root that holds
    // it; none while w is not reparented.
    xcb_window_t FrameWindow(xcb_window_t w) const {
        xcb_window_t top = w;
        for (;;) {
            auto* t = xcb_query_tree_reply(c_, xcb_query_tree(c_, top), nullptr);
            if (!t) return XCB_WINDOW_NONE;
            const xcb_window_t parent = t->parent;
            std::free(t);
            if (parent == root_ || parent == XCB_WINDOW_NONE) break;
            top = parent;
        }
        return top == w ? xcb_window_t(XCB_WINDOW_NONE) : top;
    }
    // The window's outer rectangle on the screen, in the server's pixels:
    // its frame once the manager has framed it (border included); empty
    // when it has none yet.
    QRect Frame(xcb_window_t w) const {
        const xcb_window_t top = FrameWindow(w);
        if (top == XCB_WINDOW_NONE) return {};
        auto* g = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, top), nullptr);
        if (!g) return {};
        const QRect r(g->x, g->y, g->width + 2 * g->border_width, g->height + 2 * g->border_width);
        std::free(g);
        return r;
    }
    // What a person sees of the window and its frame: the window grown by
    // the frame the manager tells (_NET_FRAME_EXTENTS); where it tells none
    // (i3), the window it framed ours in. A frame window may be larger than
    // what is drawn (mutter's and metacity's invisible borders).
    QRect SeenFrame(xcb_window_t w) const {
        const QList<quint32> e = Property(w, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL);
        if (e.size() != 4) return Frame(w);
        auto* g = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, w), nullptr);
        auto* t = xcb_translate_coordinates_reply(c_, xcb_translate_coordinates(c_, w, root_, 0, 0),
                                                  nullptr);
        QRect r;
        if (g && t)
            r = QRect(t->dst_x - int(e[0]), t->dst_y - int(e[2]), g->width + int(e[0] + e[1]),
                      g->height + int(e[2] + e[3]));
        std::free(g);
        std::free(t);
        return r;
    }
    // The window's outer rectangle, frame or none: where it stands among
    // the root's children.
    QRect Outer(xcb_window_t w) const {
        const xcb_window_t frame = FrameWindow(w);
        const xcb_window_t top = frame == XCB_WINDOW_NONE ? w : frame;
        auto* g = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, top), nullptr);
        if (!g) return {};
        const QRect r(g->x, g->y, g->width + 2 * g->border_width, g->height + 2 * g->border_width);
        std::free(g);
        return r;
    }
    // The shown windows stacked above w that overlap it, as the server
    // stacks the root's children: what a person sees over it.
    QStringList CoveredBy(xcb_window_t w) const {
        const xcb_window_t frame = FrameWindow(w);
        const xcb_window_t top = frame == XCB_WINDOW_NONE ? w : frame;
        const QRect outer = Outer(w);
        QStringList over;
        auto* t = xcb_query_tree_reply(c_, xcb_query_tree(c_, root_), nullptr);
        if (!t) return {"no tree"};
        const xcb_window_t* children = xcb_query_tree_children(t);
        const int n = xcb_query_tree_children_length(t);
        bool above = false;
        for (int i = 0; i < n; ++i) {
            if (children[i] == top) {
                above = true;
                continue;
            }
            if (!above || !Viewable(children[i])) continue;
            auto* a = xcb_get_window_attributes_reply(
                c_, xcb_get_window_attributes(c_, children[i]), nullptr);
            const bool drawn = a && a->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT;
            std::free(a);
            auto* g = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, children[i]), nullptr);
            if (!g) continue;
            const QRect r(g->x, g->y, g->width, g->height);
            std::free(g);
            if (drawn && r.intersects(outer))
                over << QString("%1 at %2,%3 %4x%5")
                            .arg(children[i], 0, 16)
                            .arg(r.x())
                            .arg(r.y())
                            .arg(r.width())
                            .arg(r.height());
        }
        std::free(t);
        return over;
    }
    // True once the manager has answered a question asked now. It deals
    // with what it is told in turn, so all that reached it before, from any
    // client, has been dealt with too.
    bool ManagerCaughtUp() {
        // A manager that does not answer that question (kwin, i3) is taken
        // to have caught up once no frame has moved for a moment.
        const QList<quint32> supported = Property(root_, "_NET_SUPPORTED", XCB_ATOM_ATOM);
        if (!supported.contains(Atom("_NET_REQUEST_FRAME_EXTENTS"))) return FramesSettled();
        if (probe_ == XCB_WINDOW_NONE) {
            // A window of the test's own that is never shown.
            probe_ = xcb_generate_id(c_);
            xcb_create_window(c_, XCB_COPY_FROM_PARENT, probe_, root_, 0, 0, 1, 1, 0,
                              XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        }
        const xcb_atom_t extents = Atom("_NET_FRAME_EXTENTS");
        xcb_delete_property(c_, probe_, extents);
        xcb_client_message_event_t ask{};
        ask.response_type = XCB_CLIENT_MESSAGE;
        ask.format = 32;
        ask.window = probe_;
        ask.type = Atom("_NET_REQUEST_FRAME_EXTENTS");
        xcb_send_event(c_, 0, root_,
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&ask));
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 2000) {
            if (Property(probe_, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL).size() == 4) return true;
            QThread::msleep(2);
        }
        // fluxbox says it answers, but not for a window it never saw mapped.
        return FramesSettled();
    }
    bool FramesSettled() {
        QList<QRect> last;
        int still = 0;
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 20000) {
            QList<QRect> now;
            for (quint32 w : Property(root_, "_NET_CLIENT_LIST", XCB_ATOM_WINDOW))
                now << Frame(w);
            still = now == last ? still + 1 : 0;
            if (still >= 10) return true;
            last = now;
            QThread::msleep(20);
        }
        return false;
    }
    // From now on, every place and size the server gives w's frame is kept
    // for FrameMoves(), so that a test sees each step a person would see,
    // not only where the frame ends. False when w is not framed.
    bool WatchFrame(xcb_window_t w) {
        watched_ = FrameWindow(w);
        if (watched_ == XCB_WINDOW_NONE) return false;
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(c_, watched_, XCB_CW_EVENT_MASK, &mask);
        sync();
        moves_.clear();
        return true;
    }
    // The frame's rectangles since WatchFrame, oldest first.
    QList<QRect> FrameMoves() {
        // Whatever the server did before this round trip has been told.
        sync();
        while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
            if ((e->response_type & 0x7f) == XCB_CONFIGURE_NOTIFY) {
                const auto* n = reinterpret_cast<const xcb_configure_notify_event_t*>(e);
                if (n->window == watched_)
                    moves_.append(QRect(n->x, n->y, n->width + 2 * n->border_width,
                                        n->height + 2 * n->border_width));
            }
            std::free(e);
        }
        return moves_;
    }
    // Framed, mapped and known to the manager: what a person sees.
    bool Managed(xcb_window_t w) const {
        return Viewable(w) && !Frame(w).isEmpty() && Stacking().contains(w);
    }
    QRect ScreenRect() const {
        auto* s = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        return QRect(0, 0, s->width_in_pixels, s->height_in_pixels);
    }

private:
    void sync() const {
        std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
    }

    xcb_connection_t* c_;
    xcb_window_t root_ = 0;
    xcb_window_t watched_ = XCB_WINDOW_NONE;
    xcb_window_t probe_ = XCB_WINDOW_NONE;
    QList<QRect> moves_;
};

class PrivateWindowManager {
public:
    PrivateWindowManager() = default;
    PrivateWindowManager(const PrivateWindowManager&) = delete;
    PrivateWindowManager& operator=(const PrivateWindowManager&) = delete;
    ~PrivateWindowManager() {
        // Each was started in a process group of its own, which also holds
        // what the bus started for it (xfwm4's settings daemon).
        for (pid_t pid : {manager_, bus_}) {
            if (pid <= 0) continue;
            ::kill(-pid, SIGTERM);
            // fluxbox may let its X server go first and then never end.
            int status = 0;
            QElapsedTimer waited;
            waited.start();
            while (::waitpid(pid, &status, WNOHANG) == 0) {
                if (waited.elapsed() > 3000) {
                    ::kill(-pid, SIGKILL);
                    ::waitpid(pid, &status, 0);
                    break;
                }
                QThread::msleep(10);
            }
        }
    }

    // 0 once the manager named runs on DISPLAY, else the exit code for the test.
    int Start(const QByteArray& name) {
        // Debian's packages for each, and the name of its program.
        static const QHash<QByteArray, std::pair<const char*, const char*>> known{
            {"openbox", {"openbox", "openbox"}},
            {"xfwm4", {"xfwm4", "xfwm4"}},
            {"mutter", {"mutter", "mutter"}},
            {"kwin", {"kwin-x11", "kwin_x11"}},
            {"metacity", {"metacity", "metacity"}},
            {"fluxbox", {"fluxbox", "fluxbox"}},
            {"i3", {"i3-wm", "i3"}},
            {"icewm", {"icewm", "icewm"}}};
        if (!known.contains(name)) {
            std::fprintf(stderr, "FAIL: BRIMZEL_WM names no manager this test knows: '%s'\n",
                         name.constData());
            return 1;
        }
        const auto [package, program] = known.value(name);
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(program));
        if (path.isEmpty()) {
            std::fprintf(stderr, "SKIP: %s is not installed (Debian package %s)\n",
                         name.constData(), package);
            return kSkipX11;
        }
        if (!home_.isValid()) return 1;
        // Settings and caches of the manager stay in the test's own folder.
        qputenv("HOME", QFile::encodeName(home_.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home_.filePath("config")));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(home_.filePath("cache")));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home_.path()));
        QDir(home_.path()).mkpath("config");
        // No accessibility bus for the manager's own toolkit.
        qputenv("NO_AT_BRIDGE", "1");
        if (name == "xfwm4") {
            // xfwm4 reads its settings through xfconfd, found on the session
            // bus; without one it stops at start.
            if (const int rc = startBus()) return rc;
        }
        QList<QByteArray> args{QFile::encodeName(path)};
        if (name == "openbox") args << "--sm-disable";
        if (name == "xfwm4") args << "--compositor=off";
        if (name == "mutter")
            args << "--x11"
                 << "--replace"
                 << "--sm-disable";
        if (name == "kwin" || name == "metacity") args << "--replace";
        if (name == "i3") {
            // Without a file of its own, i3 asks the player to write one.
            const QString config = home_.filePath("i3.conf");
            QFile f(config);
            if (!f.open(QIODevice::WriteOnly) || f.write("font pango:DejaVu Sans 8\n") < 0)
                return 1;
            f.close();
            args << "-c" << QFile::encodeName(config);
        }
        manager_ = spawn(args, -1);
        if (manager_ <= 0) return 1;
        // Up once it names itself on the root window.
        XServerView x;
        if (!x.Ok()) return 1;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 20000) {
            int status = 0;
            if (::waitpid(manager_, &status, WNOHANG) == manager_) {
                manager_ = -1;
                std::fprintf(stderr, "FAIL: %s ended at start\n", name.constData());
                return 1;
            }
            const quint32 check =
                x.Property(x.Root(), "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW).value(0);
            if (check && !x.Property(check, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW).isEmpty())
                return 0;
            QThread::msleep(20);
        }
        std::fprintf(stderr, "FAIL: %s did not come up\n", name.constData());
        return 1;
    }

private:
    // Starts a program in a process group of its own; outFd, when given,
    // becomes its fd 3.
    static pid_t spawn(const QList<QByteArray>& args, int outFd) {
        const pid_t pid = ::fork();
        if (pid != 0) return pid;
        ::setpgid(0, 0);
        const int null = ::open("/dev/null", O_RDWR);
        if (null >= 0) {
            ::dup2(null, STDIN_FILENO);
            ::dup2(null, STDOUT_FILENO);
            ::dup2(null, STDERR_FILENO);
        }
        if (outFd >= 0 && outFd != 3) ::dup2(outFd, 3);
        std::vector<char*> argv;
        for (const QByteArray& a : args)
            argv.push_back(const_cast<char*>(a.constData()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }

    int startBus() {
        const QString daemon = QStandardPaths::findExecutable("dbus-daemon");
        if (daemon.isEmpty()) {
            std::fprintf(stderr, "FAIL: xfwm4 needs dbus-daemon (Debian package dbus-daemon)\n");
            return 1;
        }
        int fds[2];
        if (::pipe(fds) != 0) return 1;
        bus_ = spawn({QFile::encodeName(daemon), "--session", "--nofork", "--nopidfile",
                      "--print-address=3"},
                     fds[1]);
        ::close(fds[1]);
        QByteArray address;
        pollfd p{fds[0], POLLIN, 0};
        while (!address.endsWith('\n') && ::poll(&p, 1, 20000) > 0) {
            char c;
            if (::read(fds[0], &c, 1) != 1) break;
            address += c;
        }
        ::close(fds[0]);
        if (!address.endsWith('\n')) {
            std::fprintf(stderr, "FAIL: the session bus did not start\n");
            return 1;
        }
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.trimmed());
        return 0;
    }

    QTemporaryDir home_;
    pid_t manager_ = -1;
    pid_t bus_ = -1;
};

// Every window made and the launcher shown, on the 1280 by 1024 screen of
// xserver.h; *scale is then the device pixels to one of the program's.
// The test's own file includes the shell's forms.
inline void StartTheProgram(const XServerView& x, int* scale) {
    QVERIFY(x.Ok());
    QApplication::setQuitOnLastWindowClosed(false);
    CreateForms();
    fstart->ShowForm();
    *scale = qRound(fstart->windowHandle()->devicePixelRatio());
    QCOMPARE(x.ScreenRect(), QRect(0, 0, 1280, 1024));
}

#define BRIMZEL_WM_TEST_MAIN(TestClass)                                                            \
    int main(int argc, char** argv) {                                                              \
        PrivateXServer server;                                                                     \
        if (const int rc = server.Start()) return rc;                                              \
        PrivateWindowManager manager;                                                              \
        if (const int rc = manager.Start(qgetenv("BRIMZEL_WM"))) return rc;                        \
        QApplication app(argc, argv);                                                              \
        TestClass test;                                                                            \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
