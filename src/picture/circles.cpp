#include "picture/circles.h"

const std::uint32_t CircleColors[7] = {
    0x000000FF, // red
    0x00FF0000, // blue
    0x00008000, // green
    0x0000FFFF, // yellow
    0x0000FF00, // lime
    0x00FF00FF, // fuchsia
    0x00FFFF00, // aqua
};

std::array<int, CircleRings> CircleRingColours(const platform::RandomSource& random) {
    std::array<int, CircleRings> rings{};
    // No colour has this index, so the first ring may take any.
    int previous = 9;
    for (int& ring : rings) {
        do {
            ring = random(7);
        } while (ring == previous);
        previous = ring;
    }
    return rings;
}
