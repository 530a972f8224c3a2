// Reads a fuzzer's input as a stream of small choices. Past the end every read gives 0, so any
// input, the empty one included, is a valid program for a target.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace quorix::fuzz {

class FuzzInput {
 public:
  FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  bool empty() const { return offset_ >= size_; }
  size_t remaining() const { return empty() ? 0 : size_ - offset_; }

  uint8_t Byte() { return empty() ? 0 : data_[offset_++]; }
  bool Bool() { return (Byte() & 1) != 0; }
  // 0 to count - 1 (count > 0).
  uint32_t Below(uint32_t count) { return Byte() % count; }

  // Any 32-bit value, with the edges and small numbers that matter most drawn more often.
  int32_t Value() {
    switch (Byte() % 8) {
      case 0:
        return static_cast<int8_t>(Byte());
      case 1:
        return INT32_MIN;
      case 2:
        return INT32_MAX;
      case 3:
        return -1;
      default: {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i) value = value << 8 | Byte();
        return static_cast<int32_t>(value);
      }
    }
  }

  // Up to `limit` bytes: a length byte, then that many bytes (fewer at the end of the input).
  std::vector<uint8_t> Bytes(size_t limit) {
    size_t length = Byte();
    if (length > limit) length = limit;
    return Take(length);
  }

  // The rest of the input.
  std::vector<uint8_t> Rest() { return Take(remaining()); }

 private:
  std::vector<uint8_t> Take(size_t length) {
    if (length > remaining()) length = remaining();
    std::vector<uint8_t> bytes(data_ + offset_, data_ + offset_ + length);
    offset_ += length;
    return bytes;
  }

  const uint8_t* data_;
  size_t size_;
  size_t offset_ = 0;
};

}  // namespace quorix::fuzz
