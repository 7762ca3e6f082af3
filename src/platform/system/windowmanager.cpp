#include "platform/system/windowmanager.h"

#include "platform/system/screen.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QTimer>

#include <cstdlib>
#include <memory>
#include <vector>

#include <poll.h>
#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>
#include <xcb/xcb_icccm.h>

namespace platform::wm {

namespace {

// How long a manager that offers to tell a frame may take to answer.
constexpr int kAnswerMs = 200;

// The freedesktop atoms, interned on Qt's connection all at once (one round
// trip) the first time a window needs any of them; an atom names the same
// thing on every connection to the server.
xcb_ewmh_connection_t* ewmh() {
    xcb_connection_t* c = X11Connection();
    if (!c) return nullptr;
    static xcb_ewmh_connection_t known{};
    static const bool ok = [c] {
        xcb_intern_atom_cookie_t* asked = xcb_ewmh_init_atoms(c, &known);
        return asked && xcb_ewmh_init_atoms_replies(&known, asked, nullptr) == 1 &&
               known.nb_screens > 0;
    }();
    return ok ? &known : nullptr;
}

// What the manager says it supports (_NET_SUPPORTED) includes `atom`.
bool supports(xcb_ewmh_connection_t* e, xcb_get_property_cookie_t asked, xcb_atom_t atom) {
    xcb_ewmh_get_atoms_reply_t supported;
    if (!xcb_ewmh_get_supported_reply(e, asked, &supported, nullptr)) return false;
    bool found = false;
    for (uint32_t i = 0; i < supported.atoms_len && !found; ++i)
        found = supported.atoms[i] == atom;
    xcb_ewmh_get_atoms_reply_wipe(&supported);
    return found;
}

std::optional<QMargins> extents(xcb_ewmh_connection_t* e, xcb_get_property_cookie_t asked) {
    xcb_ewmh_get_extents_reply_t frame;
    if (!xcb_ewmh_get_frame_extents_reply(e, asked, &frame, nullptr)) return std::nullopt;
    return QMargins(int(frame.left), int(frame.top), int(frame.right), int(frame.bottom));
}

// A connection of its own, on which the frame of a window not yet mapped
// is asked for and its answer, a change of the window's property, read with
// a deadline. Qt's connection hands every event to Qt's event loop; waiting
// there would run whatever else is pending, in the middle of a show.
class FrameQuestion {
public:
    FrameQuestion() {
        c_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c_)) return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
    }
    ~FrameQuestion() { xcb_disconnect(c_); }
    FrameQuestion(const FrameQuestion&) = delete;
    FrameQuestion& operator=(const FrameQuestion&) = delete;

    // True once the manager has written the window's frame, false when it
    // did not within kAnswerMs.
    bool Ask(xcb_window_t window, const xcb_ewmh_connection_t& atoms) {
        if (root_ == XCB_WINDOW_NONE || xcb_connection_has_error(c_)) return false;
        // Watched before it is asked, on the same connection: the answer
        // cannot come unseen.
        const uint32_t watch = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(c_, window, XCB_CW_EVENT_MASK, &watch);
        xcb_ewmh_send_client_message(c_, window, root_, atoms._NET_REQUEST_FRAME_EXTENTS, 0,
                                     nullptr);
        xcb_flush(c_);
        bool answered = false;
        const QDeadlineTimer deadline(kAnswerMs);
        while (!answered && !xcb_connection_has_error(c_)) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
                if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
                    const auto* n = reinterpret_cast<xcb_property_notify_event_t*>(event);
                    answered =
                        answered || (n->window == window && n->atom == atoms._NET_FRAME_EXTENTS &&
                                     n->state == XCB_PROPERTY_NEW_VALUE);
                }
                std::free(event);
            }
            const qint64 left = deadline.remainingTime();
            if (answered || left <= 0) break;
            pollfd p{xcb_get_file_descriptor(c_), POLLIN, 0};
            ::poll(&p, 1, int(left));
        }
        const uint32_t none = 0;
        xcb_change_window_attributes(c_, window, XCB_CW_EVENT_MASK, &none);
        // Once the server has taken that, nothing more comes for the window.
        std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
        while (xcb_generic_event_t* event = xcb_poll_for_event(c_))
            std::free(event);
        return answered;
    }

private:
    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = XCB_WINDOW_NONE;
};

// The manager's answers about a window never shown, counted as they come
// through Qt's native event filter: the n-th question asked has been dealt
// with once n answers have come, whatever the manager did before them.
class ManagerAnswers final : public QAbstractNativeEventFilter {
public:
    ~ManagerAnswers() override {
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeNativeEventFilter(this);
    }

    void Ask(xcb_ewmh_connection_t* e, QObject* context, std::function<void()> done) {
        xcb_connection_t* c = e->connection;
        if (probe_ == XCB_WINDOW_NONE) {
            probe_ = xcb_generate_id(c);
            const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
            xcb_create_window(c, XCB_COPY_FROM_PARENT, probe_, e->screens[0]->root, 0, 0, 1, 1, 0,
                              XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                              XCB_CW_EVENT_MASK, &events);
            frameAtom_ = e->_NET_FRAME_EXTENTS;
            QCoreApplication::instance()->installNativeEventFilter(this);
        }
        auto waiter = std::make_shared<Waiter>(Waiter{++asked_, context, std::move(done)});
        waiting_.push_back(waiter);
        xcb_ewmh_request_frame_extents(e, 0, probe_);
        xcb_flush(c);
        // A manager that does not answer is given a moment.
        QTimer::singleShot(kAnswerMs, context, [waiter] { Fire(*waiter); });
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
        const auto* n = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (n->window != probe_ || n->atom != frameAtom_ || n->state != XCB_PROPERTY_NEW_VALUE)
            return false;
        ++answered_;
        std::vector<std::shared_ptr<Waiter>> still;
        for (const std::shared_ptr<Waiter>& waiter : waiting_) {
            if (waiter->fired) continue;
            if (waiter->number > answered_) {
                still.push_back(waiter);
                continue;
            }
            // From the event loop, not from inside Qt's dispatch of an event.
            if (waiter->context)
                QMetaObject::invokeMethod(
                    waiter->context, [waiter] { Fire(*waiter); }, Qt::QueuedConnection);
            else
                waiter->fired = true;
        }
        waiting_ = std::move(still);
        return false;
    }

private:
    struct Waiter {
        quint64 number;
        QPointer<QObject> context;
        std::function<void()> done;
        bool fired = false;
    };
    static void Fire(Waiter& waiter) {
        if (waiter.fired) return;
        waiter.fired = true;
        waiter.done();
    }

    xcb_window_t probe_ = XCB_WINDOW_NONE;
    xcb_atom_t frameAtom_ = XCB_ATOM_NONE;
    quint64 asked_ = 0;
    quint64 answered_ = 0;
    std::vector<std::shared_ptr<Waiter>> waiting_;
};

} // namespace

std::optional<QMargins> ToldFrame(WId window, bool askFirst) {
    xcb_ewmh_connection_t* e = ewmh();
    if (!e) return std::nullopt;
    const auto id = xcb_window_t(window);
    // Whether the manager offers to tell a frame beforehand is asked together
    // with the frame, in the same round trip.
    const xcb_get_property_cookie_t askedFrame = xcb_ewmh_get_frame_extents(e, id);
    const xcb_get_property_cookie_t askedSupported =
        askFirst ? xcb_ewmh_get_supported(e, 0) : xcb_get_property_cookie_t{};
    std::optional<QMargins> told = extents(e, askedFrame);
    const bool offers = askFirst && supports(e, askedSupported, e->_NET_REQUEST_FRAME_EXTENTS);
    if (told || !offers) return told;
    static FrameQuestion question;
    if (!question.Ask(id, *e)) return std::nullopt;
    return extents(e, xcb_ewmh_get_frame_extents(e, id));
}

std::optional<QMargins> HoldingFrame(WId window) {
    xcb_connection_t* c = X11Connection();
    if (!c) return std::nullopt;
    const auto id = xcb_window_t(window);
    xcb_window_t top = id;
    xcb_window_t root = XCB_WINDOW_NONE;
    for (;;) {
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, top), nullptr);
        if (!tree) return std::nullopt;
        root = tree->root;
        const xcb_window_t parent = tree->parent;
        std::free(tree);
        if (parent == root || parent == XCB_WINDOW_NONE) break;
        top = parent;
    }
    if (top == id) return std::nullopt;
    const auto frameAsked = xcb_get_geometry(c, top);
    const auto windowAsked = xcb_get_geometry(c, id);
    const auto placeAsked = xcb_translate_coordinates(c, id, root, 0, 0);
    xcb_get_geometry_reply_t* frame = xcb_get_geometry_reply(c, frameAsked, nullptr);
    xcb_get_geometry_reply_t* inner = xcb_get_geometry_reply(c, windowAsked, nullptr);
    xcb_translate_coordinates_reply_t* place =
        xcb_translate_coordinates_reply(c, placeAsked, nullptr);
    std::optional<QMargins> margins;
    if (frame && inner && place) {
        const int left = place->dst_x - frame->x, top = place->dst_y - frame->y;
        const int right = frame->width + 2 * frame->border_width - left - inner->width;
        const int bottom = frame->height + 2 * frame->border_width - top - inner->height;
        if (left >= 0 && top >= 0 && right >= 0 && bottom >= 0)
            margins = QMargins(left, top, right, bottom);
    }
    std::free(frame);
    std::free(inner);
    std::free(place);
    return margins;
}

void AfterManager(QObject* context, std::function<void()> done) {
    xcb_ewmh_connection_t* e = ewmh();
    if (!e || !supports(e, xcb_ewmh_get_supported(e, 0), e->_NET_REQUEST_FRAME_EXTENTS)) {
        done();
        return;
    }
    static ManagerAnswers answers;
    answers.Ask(e, context, std::move(done));
}

void PublishEmptyTitle(WId window) {
    xcb_ewmh_connection_t* e = ewmh();
    if (!e) return;
    const auto id = xcb_window_t(window);
    xcb_ewmh_set_wm_name(e, id, 0, "");
    xcb_icccm_set_wm_name(e->connection, id, XCB_ATOM_STRING, 8, 0, "");
    xcb_flush(e->connection);
}

void RetellOwner(WId window, WId owner) {
    xcb_connection_t* c = X11Connection();
    if (!c) return;
    xcb_icccm_set_wm_transient_for(c, xcb_window_t(window), xcb_window_t(owner));
    xcb_flush(c);
}

QList<WId> StackingOrder() {
    xcb_ewmh_connection_t* e = ewmh();
    if (!e) return {};
    xcb_ewmh_get_windows_reply_t clients;
    if (!xcb_ewmh_get_client_list_stacking_reply(e, xcb_ewmh_get_client_list_stacking(e, 0),
                                                 &clients, nullptr))
        return {};
    QList<WId> order;
    order.reserve(qsizetype(clients.windows_len));
    for (uint32_t i = 0; i < clients.windows_len; ++i)
        order.append(WId(clients.windows[i]));
    xcb_ewmh_get_windows_reply_wipe(&clients);
    return order;
}

} // namespace platform::wm
