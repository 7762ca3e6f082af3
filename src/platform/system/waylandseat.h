#pragma once

// Whether the Wayland compositor the program is about to use offers a seat
// (keyboard, pointer) at all. Asked over the compositor's own socket before
// Qt connects, with nothing but the wire protocol.
namespace platform {

enum class WaylandSeat { Unknown, Offered, None };

// Unknown when there is no compositor to ask or it does not answer within
// a second.
WaylandSeat ProbeWaylandSeat();

} // namespace platform
