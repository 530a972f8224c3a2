// Reading and writing 16-bit little-endian samples in byte-addressed pixel memory without
// type-punning the buffer.
#pragma once

#include <cstdint>
#include <cstring>

namespace quorix {

inline uint16_t LoadSample16(const uint8_t* p) {
  uint16_t value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

inline void StoreSample16(uint8_t* p, uint16_t value) {
  std::memcpy(p, &value, sizeof value);
}

}  // namespace quorix
