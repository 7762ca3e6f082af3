/*
 * Speaks just enough of the Wayland wire protocol to learn whether the compositor announces a
 * wl_seat global. ProbeWaylandSeat finds the socket, sends two requests in one write and then
 * parses events until the callback fires, an error comes or time runs out. The result stays
 * Unknown unless the callback arrives, since until then a missing seat proves nothing.
 */
#include "platform/system/waylandseat.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QtGlobal>

#include <cstdint>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace {

// Object 1 is the display; the requests below make 2 the registry and 3 a
// callback that is done once the compositor has sent every global.
constexpr std::uint32_t Display = 1, Registry = 2, Callback = 3;

// Words go out in the machine's own byte order, as the Wayland protocol expects on its local
// socket.
void put(QByteArray& out, std::uint32_t word) {
    out.append(reinterpret_cast<const char*>(&word), sizeof word);
}

// The message is three words, 12 bytes: the size sits in the upper half of the second word and the
// opcode in the lower, so opcode 1 gives 0x000C0001.
void request(QByteArray& out, std::uint32_t object, std::uint16_t opcode, std::uint32_t newId) {
    put(out, object);
    put(out, (12u << 16) | opcode);
    put(out, newId);
}

// An absolute display name is the path itself; any other needs XDG_RUNTIME_DIR, and without that
// the path comes back empty.
QByteArray socketPath() {
    const QByteArray name = qEnvironmentVariableIsSet("WAYLAND_DISPLAY")
                                ? qgetenv("WAYLAND_DISPLAY")
                                : QByteArray("wayland-0");
    if (name.startsWith('/')) return name;
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.isEmpty()) return {};
    return runtime + '/' + name;
}

} // namespace

WaylandSeat ProbeWaylandSeat() {
    // This variable hands over an already connected socket, which a probe would use up before Qt
    // gets to it.
    if (qEnvironmentVariableIsSet("WAYLAND_SOCKET")) return WaylandSeat::Unknown;
    const QByteArray path = socketPath();
    sockaddr_un address{};
    // A path that fills sun_path exactly is refused too, so that a terminating zero from the
    // cleared struct remains.
    if (path.isEmpty() || std::size_t(path.size()) >= sizeof address.sun_path)
        return WaylandSeat::Unknown;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return WaylandSeat::Unknown;
    WaylandSeat result = WaylandSeat::Unknown;
    QByteArray out;
    // The registry is asked for before the sync, and requests are handled in order, so the globals
    // come ahead of the callback.
    request(out, Display, 1, Registry); // wl_display.get_registry
    request(out, Display, 0, Callback); // wl_display.sync
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        ::send(fd, out.constData(), std::size_t(out.size()), MSG_NOSIGNAL) == out.size()) {
        QByteArray in;
        bool seat = false, done = false;
        QElapsedTimer clock;
        clock.start();
        while (!done && clock.elapsed() < 1000) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, int(1000 - clock.elapsed())) <= 0) break;
            char buffer[4096];
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            in.append(buffer, int(n));
            // Whole messages: the sender's object, then the size and opcode.
            while (in.size() >= 8) {
                std::uint32_t header[2];
                std::memcpy(header, in.constData(), sizeof header);
                const int size = int(header[1] >> 16);
                // The size counts the 8-byte header; a size of 0 would remove nothing and keep
                // this loop on the same bytes.
                if (size < 8 || size % 4 != 0) {
                    done = true;
                    break;
                }
                // The rest of a message cut off by the read stays in the buffer until more bytes
                // arrive.
                if (in.size() < size) break;
                const std::uint16_t opcode = header[1] & 0xffff;
                if (header[0] == Registry && opcode == 0 && size >= 16) {
                    // wl_registry.global: name, interface (length, text), version
                    std::uint32_t length;
                    std::memcpy(&length, in.constData() + 12, sizeof length);
                    // The length includes the closing zero: "wl_seat" comes as 8, its text ends at
                    // byte 24 and 7 characters are compared.
                    if (length > 0 && 16 + qsizetype(length) <= size &&
                        QByteArray(in.constData() + 16, int(length) - 1) == "wl_seat")
                        seat = true;
                } else if (header[0] == Callback && opcode == 0) {
                    done = true;
                    result = seat ? WaylandSeat::Offered : WaylandSeat::None;
                } else if (header[0] == Display && opcode == 0) {
                    done = true; // an error: leave it to Qt
                }
                in.remove(0, size);
            }
        }
    }
    ::close(fd);
    return result;
}

} // namespace platform
