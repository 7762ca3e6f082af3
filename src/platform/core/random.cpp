/*
 * Advances one shared seed with each draw; Randomize overwrites it from a replaceable clock.
 */
#include "platform/core/random.h"

#include <QDateTime>
#include <QTime>

namespace platform {

std::uint32_t RandSeed = 0;

namespace {
ClockSource& clockSource() {
    static ClockSource source;
    return source;
}
} // namespace

std::int32_t Random(std::int32_t n) {
    RandSeed = RandSeed * 134775813u + 1u;
    // The seed has already stepped, so even this draw shifts later ones.
    if (n <= 0) return 0;
    // Seed 1 steps to 134775814; with n = 100 the upper half is 3.
    const std::uint64_t product = std::uint64_t(RandSeed) * std::uint64_t(std::uint32_t(n));
    return std::int32_t(product >> 32);
}

std::uint32_t MillisecondsSinceMidnightUtc() {
    return std::uint32_t(QDateTime::currentDateTimeUtc().time().msecsSinceStartOfDay());
}

void Randomize() {
    const ClockSource& source = clockSource();
    RandSeed = source ? source() : MillisecondsSinceMidnightUtc();
}

void SetClockSource(ClockSource source) {
    clockSource() = std::move(source);
}

} // namespace platform
