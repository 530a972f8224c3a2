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

}  // namespace quorix
