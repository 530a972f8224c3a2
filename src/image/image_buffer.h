// Every image the library holds, raw or converted: a bitmap description plus its pixels, kept in
// a drawable platform surface where the platform has one for the format, else on the heap.
#pragma once

#include <cstddef>
#include <cstdint>

#include "image/bitmap_info.h"
#include "platform/surface.h"

namespace quorix {

// A rectangle in picture coordinates (row 0 at the top of the picture); right and bottom are
// exclusive.
struct ImageRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

class CImageBuffer {
 public:
  // Colour table modes of SetColorTable.
  static constexpr int32_t kColorTableGrayRamp = 0;
  static constexpr int32_t kColorTableEntries = 2;

  CImageBuffer();
  ~CImageBuffer();
  CImageBuffer(const CImageBuffer&) = delete;
  CImageBuffer& operator=(const CImageBuffer&) = delete;

  // Makes zeroed pixels of the given size. 0 (and the buffer unchanged) for a size or depth that
  // cannot be made: width or height <= 0, bits per pixel not 8 to 64, or more than 2 GiB of
  // pixels. 0 with the buffer empty when the pixels could not be allocated.
  int32_t Create(int32_t width, int32_t height, int32_t bits_per_pixel);
  // Same header and size as `other` (pixels not copied). 0 when `other` is null or empty.
  int32_t CreateLike(const CImageBuffer* other);
  void Free();

  // Mode 0: the gray ramp into the bitmap info and onto the surface. Mode 2: `count` entries from
  // `first` onto the surface only. Other modes: nothing. Always 1.
  int32_t SetColorTable(int32_t mode, const RgbQuad* entries, uint32_t first, uint32_t count);

  // Copies `source` (or the part in `source_rect`) to (x, y) of this buffer's surface. 0 when
  // either buffer has no surface.
  int32_t Draw(const CImageBuffer* source, const ImageRect* source_rect, int32_t x, int32_t y);

  bool empty() const { return bits_ == nullptr; }
  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  int32_t stride() const { return stride_; }
  uint16_t bits_per_pixel() const { return bits_per_pixel_; }
  int32_t bytes_per_pixel() const { return bits_per_pixel_ / 8; }
  size_t byte_count() const { return static_cast<size_t>(height_) * static_cast<size_t>(stride_); }
  uint8_t* bits() { return bits_; }
  const uint8_t* bits() const { return bits_; }
  const BitmapInfo& info() const { return info_; }
  // Drawing context of the surface; null for heap pixels.
  void* dc() const { return surface_.dc; }
  bool on_heap() const { return heap_bits_ != nullptr; }

 private:
  int32_t Allocate(void* compatible_dc);

  BitmapInfo info_{};
  platform::Surface surface_;
  uint8_t* bits_ = nullptr;
  uint8_t* heap_bits_ = nullptr;
  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t stride_ = 0;
  uint16_t bits_per_pixel_ = 0;
};

// Row stride of a buffer: whole bytes per pixel times width, rounded up to 4 bytes.
constexpr int64_t ImageStride(int64_t width, int64_t bits_per_pixel) {
  return ((bits_per_pixel / 8) * width + 3) & ~int64_t{3};
}

}  // namespace quorix
