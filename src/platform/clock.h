// Clocks.
#pragma once

#include <cstdint>

namespace quorix::platform {

// Milliseconds since an arbitrary start, wrapping at 2^32 (the system tick count).
uint32_t TickCountMs();

// Microseconds of the system's monotonic clock, the time base applications compare frame arrival
// times with: CLOCK_MONOTONIC on Linux, QueryPerformanceCounter on Windows.
uint64_t MonotonicMicroseconds();

}  // namespace quorix::platform
