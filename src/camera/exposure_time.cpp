#include "camera/exposure_time.h"

namespace quorix {

double ClockPeriodMs(int32_t clock) {
  switch (clock) {
    case 1:
      return static_cast<double>(1.0f / 12000.0f);
    case 2:
    case 3:
      return static_cast<double>(1.0f / 40000.0f);
    case 4:
      return static_cast<double>(1.0f / 20000.0f);
    case 5:
      return static_cast<double>(1.0f / 10000.0f);
    default:
      return static_cast<double>(1.0f / 24000.0f);
  }
}

int32_t ExposureMicroseconds(int32_t exposure_lines, double clock_period_ms) {
  // Compared unsigned: a value above 1070 (or negative) leaves no full lines.
  const uint32_t value = static_cast<uint32_t>(exposure_lines);
  const uint32_t lines = value > static_cast<uint32_t>(kShutterLines) ? 0 : kShutterLines - value;
  const double clocks = static_cast<double>(lines) * kClocksPerLine + kFixedClocks;
  return static_cast<int32_t>(clocks * clock_period_ms * 1000.0);
}

int32_t ExposureLinesFor(int32_t microseconds, double clock_period_ms) {
  const double lines_exposed =
      static_cast<double>(microseconds) / 1000.0 / (clock_period_ms * kClocksPerLine);
  // |time| < 2^31 us and the slowest clock keep this far inside 64 bits.
  const auto lines = static_cast<int64_t>(lines_exposed);
  // Compared unsigned, so a negative time counts as more lines than the sensor has.
  const uint32_t unsigned_lines = static_cast<uint32_t>(lines);
  return unsigned_lines > static_cast<uint32_t>(kShutterLines)
             ? 0
             : kShutterLines - static_cast<int32_t>(unsigned_lines);
}

}  // namespace quorix
