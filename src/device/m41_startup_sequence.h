// The sensor start-up writes of the M41 (after the controller reset, before the clock settings).
#pragma once

#include <cstdint>
#include <vector>

namespace quorix {

struct SensorWrite {
  uint16_t address;
  uint32_t value;
};

// In the order the sensor must receive them.
const std::vector<SensorWrite>& M41StartupWrites();

// The writes that end the start-up for a clock mode: 1 half (12 MHz), 2 high (40 MHz), any other
// normal (24 MHz).
const std::vector<SensorWrite>& M41ClockWrites(int32_t clock_mode);

}  // namespace quorix
