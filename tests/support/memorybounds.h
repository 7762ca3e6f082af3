#pragma once
// For tests that hold a child process to bounds of memory and time: the
// peak it reached, and whether a sanitizer is built in, whose shadow memory
// and quarantine inflate every figure and slow every step.
#include <sys/resource.h>

#ifdef __SANITIZE_ADDRESS__
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif

// This process's peak resident memory so far, in MB.
inline long PeakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}
