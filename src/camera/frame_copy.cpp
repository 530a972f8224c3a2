#include "camera/frame_copy.h"

#include <cstring>

#include "image/image_buffer.h"

namespace quorix {

bool CopyImageRows(const CImageBuffer& image, int32_t top_down_rows, uint8_t* buffer,
                   int32_t size) {
  const int64_t needed = static_cast<int64_t>(image.height()) * image.stride();
  if (needed > size || buffer == nullptr) return false;
  const uint8_t* pixels = image.bits();
  if (pixels == nullptr) return needed == 0;
  const auto stride = static_cast<size_t>(image.stride());
  const int32_t height = image.height();
  if (top_down_rows != 0) {
    std::memcpy(buffer, pixels, stride * static_cast<size_t>(height));
    return true;
  }
  for (int32_t row = 0; row < height; ++row) {
    std::memcpy(buffer + stride * static_cast<size_t>(row),
                pixels + stride * static_cast<size_t>(height - 1 - row), stride);
  }
  return true;
}

}  // namespace quorix

namespace quorix {

void SpreadRawRows(CImageBuffer& raw) {
  const auto packed = static_cast<size_t>(raw.width()) * raw.bytes_per_pixel();
  const auto stride = static_cast<size_t>(raw.stride());
  if (raw.bits() == nullptr || packed == stride) return;
  // Last row first, so no row is overwritten before it has moved.
  for (int32_t row = raw.height() - 1; row > 0; --row) {
    std::memmove(raw.bits() + stride * static_cast<size_t>(row),
                 raw.bits() + packed * static_cast<size_t>(row), packed);
  }
}

}  // namespace quorix
