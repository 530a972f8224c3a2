/*
 * Owns one image's pixels and bitmap header. Create and CreateLike fill in the header and size
 * fields, then Allocate tries a platform surface and falls back to zeroed heap memory when the
 * platform does not support the format. Free releases either kind and resets every field, so a
 * buffer can be made again any number of times; bits_ points at whichever block is live.
 */
#include "image/image_buffer.h"

#include <cstdint>
#include <cstdlib>
#include <limits>

namespace quorix {
namespace {

// Largest pixel block we make: keeps every byte offset a kernel computes within 32 bits.
constexpr int64_t kMaxImageBytes = std::numeric_limits<int32_t>::max();

}  // namespace

CImageBuffer::CImageBuffer() = default;

CImageBuffer::~CImageBuffer() {
  Free();
}

int32_t CImageBuffer::Create(int32_t width, int32_t height, int32_t bits_per_pixel) {
  // The checks come before Free, so a rejected size keeps the old pixels. Example: width 1000 at
  // 24 bpp gives stride (3000 + 3) & ~3 = 3000, and 1000 rows need 3,000,000 bytes.
  if (width <= 0 || height <= 0 || bits_per_pixel < 8 || bits_per_pixel > 64) return 0;
  const int64_t stride = ImageStride(width, bits_per_pixel);
  if (stride * height > kMaxImageBytes) return 0;
  Free();
  info_.header.planes = 1;
  info_.header.width = width;
  info_.header.height = height;
  info_.header.bit_count = static_cast<uint16_t>(bits_per_pixel);
  info_.header.compression = 0;
  width_ = width;
  height_ = height;
  bits_per_pixel_ = static_cast<uint16_t>(bits_per_pixel);
  stride_ = static_cast<int32_t>(stride);
  return Allocate(nullptr);
}

int32_t CImageBuffer::CreateLike(const CImageBuffer* other) {
  // Copying from itself is refused because Free would clear the header before it is read.
  if (other == nullptr || other == this || other->width_ <= 0 || other->height_ <= 0 ||
      other->bits_per_pixel_ == 0) {
    return 0;
  }
  Free();
  info_.header = other->info_.header;
  width_ = other->width_;
  height_ = other->height_;
  stride_ = other->stride_;
  bits_per_pixel_ = other->bits_per_pixel_;
  return Allocate(other->surface_.dc);
}

int32_t CImageBuffer::Allocate(void* compatible_dc) {
  if (bits_per_pixel_ == 8) {
    // The gray ramp is put into info_ before the surface is created from it, and it is set on the
    // surface again once the surface exists.
    for (int i = 0; i < 256; ++i) {
      const auto level = static_cast<uint8_t>(i);
      info_.colors[i] = RgbQuad{level, level, level, 0};
    }
  }
  switch (platform::CreateSurface(&info_, compatible_dc, surface_)) {
    case platform::SurfaceResult::kCreated:
      bits_ = surface_.bits;
      if (bits_per_pixel_ == 8) SetColorTable(kColorTableGrayRamp, nullptr, 0, 256);
      return 1;
    case platform::SurfaceResult::kFailed:
      Free();
      return 0;
    // Only an unsupported format falls through to heap pixels; a failed surface returns 0 with the
    // buffer emptied.
    case platform::SurfaceResult::kFormatUnsupported:
      break;
  }
  // calloc gives the zeroed pixels that Create promises, height times stride bytes.
  heap_bits_ = static_cast<uint8_t*>(std::calloc(byte_count(), 1));
  if (heap_bits_ == nullptr) {
    Free();
    return 0;
  }
  bits_ = heap_bits_;
  return 1;
}

void CImageBuffer::Free() {
  platform::DestroySurface(surface_);
  std::free(heap_bits_);
  heap_bits_ = nullptr;
  bits_ = nullptr;
  width_ = 0;
  height_ = 0;
  stride_ = 0;
  bits_per_pixel_ = 0;
  info_ = BitmapInfo{};
}

int32_t CImageBuffer::SetColorTable(int32_t mode, const RgbQuad* entries, uint32_t first,
                                    uint32_t count) {
  if (mode == kColorTableGrayRamp) {
    for (int i = 0; i < 256; ++i) {
      const auto level = static_cast<uint8_t>(i);
      info_.colors[i] = RgbQuad{level, level, level, 0};
    }
    platform::SetSurfaceColorTable(surface_.dc, 0, 256, info_.colors);
  } else if (mode == kColorTableEntries) {
    platform::SetSurfaceColorTable(surface_.dc, first, count, entries);
  }
  return 1;
}

int32_t CImageBuffer::Draw(const CImageBuffer* source, const ImageRect* source_rect, int32_t x,
                           int32_t y) {
  if (source == nullptr) return 0;
  ImageRect rect{0, 0, source->width_, source->height_};
  if (source_rect != nullptr) rect = *source_rect;
  const int64_t w = int64_t{rect.right} - rect.left;
  const int64_t h = int64_t{rect.bottom} - rect.top;
  // The sizes are worked out in 64 bits, so reversed or far-apart edges are rejected instead of
  // wrapping.
  if (w < 0 || h < 0 || w > INT32_MAX || h > INT32_MAX) return 0;
  return platform::CopySurfaceBlock(surface_.dc, x, y, static_cast<int32_t>(w),
                                    static_cast<int32_t>(h), source->surface_.dc, rect.left,
                                    rect.top)
             ? 1
             : 0;
}

}  // namespace quorix
