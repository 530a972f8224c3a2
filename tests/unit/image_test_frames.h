// Small helpers for kernel tests: fill and read buffers by memory row and column.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>

#include "image/image_buffer.h"

namespace quorix::testing_frames {

// Bytes of one channel: 16-bit samples for 16, 48 and 64 bits per pixel.
inline int32_t ChannelBytes(const CImageBuffer& b) {
  const int32_t bpp = b.bits_per_pixel();
  return bpp == 16 || bpp == 48 || bpp == 64 ? 2 : 1;
}

inline uint8_t* At(CImageBuffer& b, int32_t row, int32_t column, int32_t channel) {
  return b.bits() + static_cast<ptrdiff_t>(row) * b.stride() + column * b.bytes_per_pixel() +
         channel * ChannelBytes(b);
}

inline int32_t Get(const CImageBuffer& b, int32_t row, int32_t column, int32_t channel = 0) {
  const uint8_t* p = b.bits() + static_cast<ptrdiff_t>(row) * b.stride() +
                     column * b.bytes_per_pixel() + channel * ChannelBytes(b);
  if (ChannelBytes(b) == 1) return *p;
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

inline void Set(CImageBuffer& b, int32_t row, int32_t column, int32_t channel, int32_t value) {
  uint8_t* p = At(b, row, column, channel);
  if (ChannelBytes(b) == 1) {
    *p = static_cast<uint8_t>(value);
  } else {
    const auto v = static_cast<uint16_t>(value);
    std::memcpy(p, &v, 2);
  }
}

// Sets channel `channel` of every pixel to value(row, column).
inline void Fill(CImageBuffer& b, const std::function<int32_t(int32_t, int32_t)>& value,
                 int32_t channel = 0) {
  for (int32_t row = 0; row < b.height(); ++row) {
    for (int32_t column = 0; column < b.width(); ++column) {
      Set(b, row, column, channel, value(row, column));
    }
  }
}

}  // namespace quorix::testing_frames
