#pragma once
#include <cstdint>
#include <functional>

// The process-wide pseudo-random generator. Every game draws from this one
// sequence, so a test that fixes the seed (or the clock) fixes every shuffle.
namespace platform {

// Current seed; tests may set it directly.
extern std::uint32_t RandSeed;

// A draw in 0 .. n-1. A game's core is handed the generator instead of
// reaching for one, so that a test can script the draws and the window
// decides when the process-wide generator is re-seeded.
using RandomSource = std::function<std::int32_t(std::int32_t n)>;

// A number in 0 .. n-1: step the linear congruence, then take the upper
// 32 bits of seed * n. n <= 0 gives 0.
std::int32_t Random(std::int32_t n);

// Re-seed from the clock: milliseconds since midnight, UTC.
void Randomize();

// The clock Randomize reads. Passing an empty function restores the real one.
using ClockSource = std::function<std::uint32_t()>;
void SetClockSource(ClockSource source);
std::uint32_t MillisecondsSinceMidnightUtc();

} // namespace platform
