// The conversion of one raw frame into the finished image of the camera's colour mode, in place
// on the camera's buffers: mirroring, automatic exposure, gray filter, demosaic with automatic
// white balance, hue and saturation, gamma, contrast, sharpness, brightness. Each adjustment is
// skipped at its neutral value.
#pragma once

#include <cstdint>
#include <functional>

#include "image/camera_buffers.h"
#include "settings/camera_settings.h"

namespace quorix {

class AutoIrisControl;
class ConversionWorkspace;

// What a conversion needs from the camera besides its settings and buffers.
struct ConversionServices {
  // The camera's gain and exposure for automatic exposure; null when there is no model control.
  AutoIrisControl* auto_iris = nullptr;
  // Called after each automatic measurement has stored new gains; may be empty.
  std::function<void()> refresh_image_dialog;
  // Worker threads, scratch row and tables kept between frames (the camera's); null: a
  // conversion on the calling thread alone that makes what it needs for the one frame.
  ConversionWorkspace* workspace = nullptr;
};

// The driver delivers a frame's rows tightly packed; moves them to the raw buffer's row stride
// where that differs (8- and 16-bit raw buffers; others are left alone).
void SpreadRawFrame(CImageBuffer& raw);

// Converts the frame in the raw buffer of `color_mode` into that mode's finished image. Writes the
// automatic measurements back into `filter`. Does nothing for an unknown mode or an empty raw
// buffer.
void ConvertCameraFrame(int32_t color_mode, FilterSettings& filter, const AnalogSettings& analog,
                        CameraImageBuffers& buffers, const ConversionServices& services);

// Fills the colour buffer `destination` (24, 32, 48 or 64 bpp) from the raw mosaic `source` (8 or
// 16 bpp) with the Bayer gains, measuring them first when Bayer gain auto is on. Returns 1.
int32_t DemosaicFrame(CImageBuffer* destination, CImageBuffer* source, FilterSettings& filter,
                      const AnalogSettings& analog, const ConversionServices& services);

}  // namespace quorix
