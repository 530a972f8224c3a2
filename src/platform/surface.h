// Drawable pixel surfaces: a bitmap whose pixels the library addresses directly and that the
// platform can copy to other surfaces and windows (a DIB section in a memory DC on Windows, an
// off-screen picture on Linux).
#pragma once

#include <cstdint>

namespace quorix::platform {

struct Surface {
  void* dc = nullptr;        // drawing context the bitmap is selected into
  void* bitmap = nullptr;    // the bitmap object
  void* previous = nullptr;  // what the context held before the bitmap was selected
  uint8_t* bits = nullptr;   // first pixel byte, owned by the bitmap
};

enum class SurfaceResult {
  kCreated,
  kFormatUnsupported,  // no drawable bitmap of this format: the caller keeps pixels on the heap
  kFailed,             // the bitmap was made but could not be given a drawing context
};

// `bitmap_info` is a 40-byte bitmap header followed by 256 four-byte colour entries. The pixels
// start zeroed. `compatible_dc` may be null. On kFailed and kFormatUnsupported `surface` is empty.
SurfaceResult CreateSurface(const void* bitmap_info, void* compatible_dc, Surface& surface);

// Puts the previous object back, deletes bitmap and context; leaves `surface` empty. Safe on an
// empty surface.
void DestroySurface(Surface& surface);

// Sets `count` colour entries (four bytes each: blue, green, red, reserved) from `first` on the
// bitmap selected into `dc`.
void SetSurfaceColorTable(void* dc, uint32_t first, uint32_t count, const void* entries);

// Copies a w x h block from (source_x, source_y) of `source_dc` to (x, y) of `dc`. Coordinates
// are top-down picture coordinates, as GDI shows a bottom-up bitmap. True on success.
bool CopySurfaceBlock(void* dc, int32_t x, int32_t y, int32_t w, int32_t h, void* source_dc,
                      int32_t source_x, int32_t source_y);

}  // namespace quorix::platform
