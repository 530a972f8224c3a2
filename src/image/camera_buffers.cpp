/*
 * Fills in the camera's buffer set and maps a colour mode to the buffer its raw frame lands in and
 * the buffer holding its finished picture. Both lookups return the held pointer as it is, so a
 * caller relies on CreateEmpty having succeeded first.
 */
#include "image/camera_buffers.h"

#include <new>

#include "image/color_mode.h"

namespace quorix {

bool CameraImageBuffers::CreateEmpty() {
  for (std::unique_ptr<CImageBuffer>* slot :
       {&raw8, &raw16, &color24, &color32, &color48, &color64, &work_copy, &preview, &spare}) {
    // Buffers already present are kept, so calling again only retries slots whose allocation
    // failed; nothrow new leaves such a slot null rather than throwing.
    if (*slot == nullptr) slot->reset(new (std::nothrow) CImageBuffer);
  }
  return Complete();
}

bool CameraImageBuffers::Complete() const {
  return raw8 && raw16 && color24 && color32 && color48 && color64 && work_copy && preview && spare;
}

CImageBuffer* CameraImageBuffers::RawBuffer(int32_t color_mode) const {
  if (!IsValidColorMode(color_mode)) return nullptr;
  // Example: mode 4 takes 16-bit words, so its raw frame lands in raw16 while its finished image
  // is color48.
  return ColorModeUsesWordSamples(color_mode) ? raw16.get() : raw8.get();
}

CImageBuffer* CameraImageBuffers::FinishedImage(int32_t color_mode) const {
  switch (color_mode) {
    case kColorModeGray8:
      return raw8.get();
    case kColorModeGray16:
      return raw16.get();
    case kColorModeColor24:
      return color24.get();
    case kColorModeColor32:
      return color32.get();
    case kColorModeColor48:
      return color48.get();
    case kColorModeColor64:
      return color64.get();
    default:
      return nullptr;
  }
}

}  // namespace quorix
