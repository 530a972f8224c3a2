#include <windows.h>

#include "platform/clock.h"

namespace quorix::platform {

uint32_t TickCountMs() {
  return static_cast<uint32_t>(GetTickCount());
}

}  // namespace quorix::platform

namespace quorix::platform {

uint64_t MonotonicMicroseconds() {
  static const uint64_t frequency = [] {
    LARGE_INTEGER f{};
    QueryPerformanceFrequency(&f);
    return static_cast<uint64_t>(f.QuadPart);
  }();
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  const uint64_t ticks = static_cast<uint64_t>(now.QuadPart);
  // Split so that ticks x 10^6 cannot overflow after a long uptime.
  return ticks / frequency * 1000000u + ticks % frequency * 1000000u / frequency;
}

}  // namespace quorix::platform
