/*
 * Copies a finished image into a caller's buffer, either in memory order or with its rows
 * reversed. It also spreads a raw frame's packed rows out to the buffer stride in place.
 * CopyImageRows checks the buffer against height times stride before touching it. SpreadRawRows
 * runs a kernel over the image and then zeroes each row's padding.
 */
#include "camera/frame_copy.h"

#include <cstring>

#include "image/image_buffer.h"
#include "image/kernel_runner.h"
#include "image/kernels/spread_rows.h"

namespace quorix {

bool CopyImageRows(const CImageBuffer& image, int32_t top_down_rows, uint8_t* buffer,
                   int32_t size) {
  // Multiplied in 64 bits, so a large height times stride cannot overflow before the comparison
  // with `size`.
  const int64_t needed = static_cast<int64_t>(image.height()) * image.stride();
  if (needed > size || buffer == nullptr) return false;
  const uint8_t* pixels = image.bits();
  // An image without pixel storage counts as copied only when it needs no bytes.
  if (pixels == nullptr) return needed == 0;
  const auto stride = static_cast<size_t>(image.stride());
  const int32_t height = image.height();
  if (top_down_rows != 0) {
    std::memcpy(buffer, pixels, stride * static_cast<size_t>(height));
    return true;
  }
  // Destination row 0 takes the last memory row: with height 3 the source rows go 2, 1, 0.
  for (int32_t row = 0; row < height; ++row) {
    std::memcpy(buffer + stride * static_cast<size_t>(row),
                pixels + stride * static_cast<size_t>(height - 1 - row), stride);
  }
  return true;
}

}  // namespace quorix

namespace quorix {

void SpreadRawRows(CImageBuffer& raw) {
  const auto packed = static_cast<size_t>(raw.width()) * static_cast<size_t>(raw.bytes_per_pixel());
  const auto stride = static_cast<size_t>(raw.stride());
  // When a row already fills its stride there is nothing to spread: for example, width 100 at 1
  // byte per pixel in a 100-byte stride.
  if (raw.bits() == nullptr || packed == stride) return;
  // 16-bit images take the 16-bit kernel; every other depth takes the 8-bit one.
  RunKernel(&raw, raw.bits_per_pixel() == 16 ? SpreadRows16 : SpreadRows8, &raw, nullptr);
  // The padding held packed pixels: clear it so copies and files carry no stale bytes.
  for (int32_t row = 0; row < raw.height(); ++row) {
    std::memset(raw.bits() + stride * static_cast<size_t>(row) + packed, 0, stride - packed);
  }
}

}  // namespace quorix
