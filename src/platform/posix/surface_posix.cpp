/*
 * Keeps each Linux surface in one heap object that serves as both the drawing context and the
 * bitmap. CreateSurface reads the geometry from the 40-byte header, allocates zeroed rows padded
 * to four bytes and copies the colour table that follows the header. SetSurfaceColorTable and
 * CopySurfaceBlock cast the context pointer back to that object, and DestroySurface frees it
 * through the bitmap pointer.
 */
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>
#include <vector>

#include "platform/surface.h"

namespace quorix::platform {
namespace {

// An off-screen picture with the formats a DIB section offers (8, 16, 24 and 32 bits per pixel),
// so buffers behave alike on both systems: the context and the bitmap are this one object.
struct OffscreenPicture {
  int32_t width = 0;
  int32_t height = 0;
  int32_t bytes_per_pixel = 0;
  size_t stride = 0;
  std::vector<uint8_t> pixels;
  // Four bytes for each of 256 entries, filled from the header's table and later by
  // SetSurfaceColorTable.
  uint8_t colors[256 * 4] = {};
};

int32_t ReadInt32(const uint8_t* p) {
  int32_t value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

uint16_t ReadUint16(const uint8_t* p) {
  uint16_t value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

}  // namespace

SurfaceResult CreateSurface(const void* bitmap_info, void* /*compatible_dc*/, Surface& surface) {
  surface = Surface{};
  const auto* info = static_cast<const uint8_t*>(bitmap_info);
  // Width, height and bit count sit at byte offsets 4, 8 and 14 of the header.
  const int32_t width = ReadInt32(info + 4);
  const int32_t height = ReadInt32(info + 8);
  const uint16_t bits_per_pixel = ReadUint16(info + 14);
  if (width <= 0 || height == 0) return SurfaceResult::kFormatUnsupported;
  if (bits_per_pixel != 8 && bits_per_pixel != 16 && bits_per_pixel != 24 && bits_per_pixel != 32) {
    return SurfaceResult::kFormatUnsupported;
  }
  auto* picture = new (std::nothrow) OffscreenPicture;
  // Every failure, a failed allocation included, reports kFormatUnsupported, so the caller falls
  // back to pixels on the heap.
  if (picture == nullptr) return SurfaceResult::kFormatUnsupported;
  picture->width = width;
  picture->height = height < 0 ? -height : height;
  picture->bytes_per_pixel = bits_per_pixel / 8;
  // Rows are rounded up to a multiple of four bytes: 24 bits and width 5 give 15 bytes, stored as
  // 16.
  picture->stride = (static_cast<size_t>(picture->bytes_per_pixel) * width + 3) & ~size_t{3};
  try {
    picture->pixels.assign(picture->stride * static_cast<size_t>(picture->height), 0);
  } catch (const std::bad_alloc&) {
    delete picture;
    return SurfaceResult::kFormatUnsupported;
  }
  std::memcpy(picture->colors, info + 40, sizeof picture->colors);
  surface.dc = picture;
  // Context and bitmap are the same object, so DestroySurface deletes it once, through the bitmap.
  surface.bitmap = picture;
  surface.bits = picture->pixels.data();
  return SurfaceResult::kCreated;
}

void DestroySurface(Surface& surface) {
  delete static_cast<OffscreenPicture*>(surface.bitmap);
  surface = Surface{};
}

void SetSurfaceColorTable(void* dc, uint32_t first, uint32_t count, const void* entries) {
  if (dc == nullptr || entries == nullptr || first >= 256) return;
  auto* picture = static_cast<OffscreenPicture*>(dc);
  // Entries past 255 are dropped: first 250 with count 10 writes six entries.
  count = std::min(count, 256 - first);
  std::memcpy(picture->colors + first * 4, entries, static_cast<size_t>(count) * 4);
}

bool CopySurfaceBlock(void* dc, int32_t x, int32_t y, int32_t w, int32_t h, void* source_dc,
                      int32_t source_x, int32_t source_y) {
  if (dc == nullptr || source_dc == nullptr || w < 0 || h < 0) return false;
  auto* target = static_cast<OffscreenPicture*>(dc);
  const auto* source = static_cast<const OffscreenPicture*>(source_dc);
  // Only same-format copies: format conversion is the pipeline's job on this system.
  if (target->bytes_per_pixel != source->bytes_per_pixel) return false;
  // Clip the block to both pictures, as a blit does.
  const int64_t left = std::max<int64_t>({0, -int64_t{x}, -int64_t{source_x}});
  const int64_t top = std::max<int64_t>({0, -int64_t{y}, -int64_t{source_y}});
  const int64_t right = std::min<int64_t>(
      {int64_t{w}, int64_t{target->width} - x, int64_t{source->width} - source_x});
  const int64_t bottom = std::min<int64_t>(
      {int64_t{h}, int64_t{target->height} - y, int64_t{source->height} - source_y});
  const size_t bpp = static_cast<size_t>(target->bytes_per_pixel);
  for (int64_t row = top; row < bottom && left < right; ++row) {
    // Picture row r of a bottom-up bitmap is memory row height - 1 - r.
    const size_t target_row = static_cast<size_t>(target->height - 1 - (y + row));
    const size_t source_row = static_cast<size_t>(source->height - 1 - (source_y + row));
    // memmove because source and target may be the same picture with overlapping blocks.
    std::memmove(target->pixels.data() + target_row * target->stride + (x + left) * bpp,
                 source->pixels.data() + source_row * source->stride + (source_x + left) * bpp,
                 static_cast<size_t>(right - left) * bpp);
  }
  return true;
}

}  // namespace quorix::platform
