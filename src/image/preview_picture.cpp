/*
 * Makes the finished image of a colour mode drawable by the preview window, then decides how it
 * reaches the client area. MakePreviewPicture runs first and converts the wider formats into the
 * shared 8-bit or 24-bit buffer. PlanPreview takes that picture and either returns it for direct
 * drawing or scales it into the preview buffer. Both return nothing while the camera's buffer set
 * does not report itself complete.
 */
#include "image/preview_picture.h"

#include "image/color_mode.h"
#include "image/kernel_runner.h"
#include "image/kernels/depth_convert.h"
#include "image/kernels/scale_preview.h"

namespace quorix {

CImageBuffer* MakePreviewPicture(int32_t color_mode, CameraImageBuffers& buffers) {
  if (!buffers.Complete()) return nullptr;
  CImageBuffer* picture = nullptr;
  switch (color_mode) {
    case kColorModeGray8:
      picture = buffers.raw8.get();
      break;
    case kColorModeGray16:
      // 16-bit gray is narrowed into the 8-bit buffer, so mode 1 ends up sharing raw8 with mode 0.
      picture = buffers.raw8.get();
      RunKernel(picture, Gray16To8, buffers.raw16.get(), nullptr);
      break;
    case kColorModeColor24:
      picture = buffers.color24.get();
      break;
    case kColorModeColor32:
      picture = buffers.color24.get();
      RunKernel(picture, Color32To24, buffers.color32.get(), nullptr);
      break;
    case kColorModeColor48:
    case kColorModeColor64:
      picture = buffers.color24.get();
      // Both wide modes pass the image that FinishedImage returns for the mode to the same
      // Color48To24 kernel.
      RunKernel(picture, Color48To24, buffers.FinishedImage(color_mode), nullptr);
      break;
    default:
      return nullptr;
  }
  // An empty target buffer gives null, just as an unknown mode does.
  return picture->empty() ? nullptr : picture;
}

PreviewPlan PlanPreview(int32_t color_mode, CImageBuffer* picture, int32_t client_width,
                        int32_t client_height, CameraImageBuffers& buffers) {
  if (picture == nullptr || picture->empty() || client_width <= 0 || client_height <= 0 ||
      !buffers.Complete()) {
    return {};
  }
  // An exact fit skips the preview buffer. For example, a 640x480 picture in a 640x480 client is
  // drawn as it is, while a 641-wide client goes through scaling.
  if (client_width == picture->width() && client_height == picture->height() &&
      color_mode != kColorModeGray16) {
    return {PreviewDraw::kStretchFlipped, picture};
  }
  const bool gray = color_mode == kColorModeGray8 || color_mode == kColorModeGray16;
  const int32_t bits = gray ? 8 : 24;
  // The scaler writes the picture's pixel size, so the preview buffer must have the picture's
  // depth too (it may still hold another mode's depth at the same size).
  if (picture->bits_per_pixel() != bits) return {};
  CImageBuffer& preview = *buffers.preview;
  // The buffer is remade only when its size or depth changes, so a window that keeps its size
  // reuses it frame after frame.
  if (preview.width() != client_width || preview.height() != client_height ||
      preview.bits_per_pixel() != bits) {
    preview.Free();
    if (!preview.Create(client_width, client_height, bits)) return {};
  }
  // When the scaler reports failure the plan is kNothing.
  if (!RunScaledKernel(&preview, gray ? ScaleGray8 : ScaleColor24, picture, nullptr, nullptr,
                       nullptr, nullptr)) {
    return {};
  }
  return {PreviewDraw::kCopy, &preview};
}

}  // namespace quorix
