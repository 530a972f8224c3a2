#include <windows.h>

#include "platform/surface.h"

namespace quorix::platform {

SurfaceResult CreateSurface(const void* bitmap_info, void* compatible_dc, Surface& surface) {
  surface = Surface{};
  // GDI has no 48- or 64-bit DIB format; asking for one only to be refused (or, under some
  // emulations, half supported) is skipped, so such pixels always live on the heap.
  const auto* header = static_cast<const BITMAPINFOHEADER*>(bitmap_info);
  switch (header->biBitCount) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
      break;
    default:
      return SurfaceResult::kFormatUnsupported;
  }
  void* bits = nullptr;
  // The core's bitmap info block has BITMAPINFO's layout byte for byte.
  HBITMAP bitmap =
      CreateDIBSection(static_cast<HDC>(compatible_dc), static_cast<const BITMAPINFO*>(bitmap_info),
                       DIB_RGB_COLORS, &bits, nullptr, 0);
  // Any other refusal also leaves the pixels to the heap.
  if (bitmap == nullptr || bits == nullptr) {
    if (bitmap != nullptr) DeleteObject(bitmap);
    return SurfaceResult::kFormatUnsupported;
  }
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ previous = dc != nullptr ? SelectObject(dc, bitmap) : nullptr;
  if (dc == nullptr || previous == nullptr || previous == HGDI_ERROR) {
    if (dc != nullptr) DeleteDC(dc);
    DeleteObject(bitmap);
    return SurfaceResult::kFailed;
  }
  surface.dc = dc;
  surface.bitmap = bitmap;
  surface.previous = previous;
  surface.bits = static_cast<uint8_t*>(bits);
  return SurfaceResult::kCreated;
}

void DestroySurface(Surface& surface) {
  if (surface.bitmap != nullptr) {
    if (surface.dc != nullptr && surface.previous != nullptr) {
      SelectObject(static_cast<HDC>(surface.dc), static_cast<HGDIOBJ>(surface.previous));
    }
    DeleteObject(static_cast<HGDIOBJ>(surface.bitmap));
  }
  if (surface.dc != nullptr) DeleteDC(static_cast<HDC>(surface.dc));
  surface = Surface{};
}

void SetSurfaceColorTable(void* dc, uint32_t first, uint32_t count, const void* entries) {
  if (dc == nullptr || entries == nullptr) return;
  SetDIBColorTable(static_cast<HDC>(dc), first, count, static_cast<const RGBQUAD*>(entries));
}

bool CopySurfaceBlock(void* dc, int32_t x, int32_t y, int32_t w, int32_t h, void* source_dc,
                      int32_t source_x, int32_t source_y) {
  if (dc == nullptr || source_dc == nullptr) return false;
  return BitBlt(static_cast<HDC>(dc), x, y, w, h, static_cast<HDC>(source_dc), source_x, source_y,
                SRCCOPY) != FALSE;
}

}  // namespace quorix::platform
