// Exposure lines to microseconds and back. The sensor exposes for (1070 - lines) line periods of
// 1790 pixel clocks plus a fixed 613 clocks; the pixel clock follows the clock setting.
#pragma once

#include <cstdint>

namespace quorix {

inline constexpr int32_t kClocksPerLine = 1790;
inline constexpr int32_t kFixedClocks = 613;
inline constexpr int32_t kShutterLines = 1070;

// One pixel clock in milliseconds, as single-precision values widened to double: 12, 40, 20, 10
// or (any other setting) 24 MHz.
double ClockPeriodMs(int32_t clock);

// Microseconds of exposure for an exposure value (shutter line position), truncated.
int32_t ExposureMicroseconds(int32_t exposure_lines, double clock_period_ms);

// The exposure value for a time in microseconds; may fall outside the sensor's 3 to 1070.
int32_t ExposureLinesFor(int32_t microseconds, double clock_period_ms);

}  // namespace quorix
