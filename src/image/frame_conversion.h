// The conversion of one raw frame into the finished image of the camera's colour mode, in place
// on the camera's buffers: mirroring, automatic exposure, gray filter, demosaic with automatic
// white balance, hue and saturation, gamma, contrast, sharpness, brightness. Each adjustment is
// skipped at its neutral value. The steps run as the conversion plan (image/conversion_plan.h)
// does them; what the automatic steps measure comes back for the camera to keep.
#pragma once

#include <cstdint>

#include "image/camera_buffers.h"
#include "image/frame_measurements.h"
#include "settings/camera_settings.h"

namespace quorix {

class AutoIrisControl;
class ConversionWorkspace;
struct ConversionPlan;

// What a conversion needs from the camera besides its settings and buffers.
struct ConversionServices {
  // The camera's gain and exposure for automatic exposure; null when there is no model control.
  AutoIrisControl* auto_iris = nullptr;
  // Worker threads, scratch row and tables kept between frames (the camera's); null: a
  // conversion on the calling thread alone that makes what it needs for the one frame.
  ConversionWorkspace* workspace = nullptr;
  // The plan chosen when the capture was prepared; null: the active path's, chosen for this call.
  const ConversionPlan* plan = nullptr;
};

// The driver delivers a frame's rows tightly packed; moves them to the raw buffer's row stride
// where that differs (8- and 16-bit raw buffers; others are left alone).
void SpreadRawFrame(CImageBuffer& raw);

// Converts the frame in the raw buffer of `color_mode` into that mode's finished image and
// returns what it measured (StoreFrameMeasurements keeps it). Does nothing for an unknown mode or
// an empty raw buffer.
[[nodiscard]] FrameMeasurements ConvertCameraFrame(int32_t color_mode, const FilterSettings& filter,
                                                   const AnalogSettings& analog,
                                                   CameraImageBuffers& buffers,
                                                   const ConversionServices& services);

// Fills the colour buffer `destination` (24, 32, 48 or 64 bpp) from the raw mosaic `source` (8 or
// 16 bpp) with the Bayer gains, measuring them first when Bayer gain auto is on; returns that
// measurement.
[[nodiscard]] FrameMeasurements DemosaicFrame(CImageBuffer* destination, CImageBuffer* source,
                                              const FilterSettings& filter,
                                              const AnalogSettings& analog,
                                              const ConversionServices& services);

}  // namespace quorix
