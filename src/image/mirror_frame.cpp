#include "image/mirror_frame.h"

#include <cstddef>
#include <cstring>

namespace quorix {

bool MirrorFrame(CImageBuffer& raw, bool mirror_horizontal, bool flip_vertical) {
  if (!mirror_horizontal && !flip_vertical) return true;
  if (raw.empty()) return false;
  CImageBuffer temporary;
  if (!temporary.Create(raw.width(), raw.height(), raw.bits_per_pixel())) return false;
  const int32_t height = raw.height();
  const ptrdiff_t stride = raw.stride();
  const size_t row_bytes = static_cast<size_t>(stride);
  if (mirror_horizontal) {
    // Pixels move whole: a 16-bit sample keeps its two bytes in order.
    const ptrdiff_t bytes = raw.bytes_per_pixel();
    const int32_t width = raw.width();
    for (int32_t y = 0; y < height; ++y) {
      const uint8_t* in = raw.bits() + y * stride;
      uint8_t* out = temporary.bits() + (flip_vertical ? height - 1 - y : y) * stride;
      for (int32_t x = 0; x < width; ++x) {
        std::memcpy(out + (width - 1 - x) * bytes, in + x * bytes, static_cast<size_t>(bytes));
      }
    }
    std::memcpy(raw.bits(), temporary.bits(), raw.byte_count());
  } else {
    std::memcpy(temporary.bits(), raw.bits(), raw.byte_count());
    for (int32_t y = 0; y < height; ++y) {
      std::memcpy(raw.bits() + y * stride, temporary.bits() + (height - 1 - y) * stride, row_bytes);
    }
  }
  return true;
}

}  // namespace quorix
