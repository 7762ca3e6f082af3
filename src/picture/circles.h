#pragma once
#include "platform/core/random.h"

#include <array>
#include <cstdint>

// The circles picture's fill colours, 0x00BBGGRR.
extern const std::uint32_t CircleColors[7];

constexpr int CircleRings = 16;

// The colour of each ring, from the outermost in, as an index into
// CircleColors: one draw from random(7) each, drawn again while it equals
// the ring before, so that neighbouring rings always differ. Re-seeding is
// the caller's.
std::array<int, CircleRings> CircleRingColours(const platform::RandomSource& random);
