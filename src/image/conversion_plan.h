// The conversion plan: for one kernel path, the function that does each step of a frame's
// conversion. A caller may choose it once and hand it in with every frame (a capture, when it is
// prepared); otherwise each conversion takes the active path's once at its start. The steps never
// ask for the path again, so that a frame runs one path throughout.
//
// The reference path runs each step over the whole picture with the plain kernels, one step after
// the other. The optimised paths run the steps in row bands on the workspace's threads, sum the
// white balance per band, and join tone and unsharp mask (and the demosaic with them, when it
// sharpens) into one pass. Both give the same bytes.
#pragma once

#include <cstdint>

#include "image/adjust/adjust_kernels.h"
#include "image/fast/fast_kernels.h"
#include "image/fast/fast_pixel_kernels.h"
#include "image/fast/kernel_path.h"
#include "image/kernels/demosaic.h"

namespace quorix {

class CImageBuffer;
class ConversionWorkspace;
struct CameraImageBuffers;
struct FilterSettings;
struct ConversionPlan;

// Significant bits of the sensor's 16-bit samples, as the adjustment blocks carry them.
constexpr int32_t kSampleBits16 = 10;

// Steps 4 to 9 of a colour or gray picture: the demosaic of `mosaic` into `image` when a mosaic
// is given, then the adjustments of `image` (hue and saturation, gamma, contrast, sharpness,
// brightness) when it is not empty.
struct PictureJob {
  int32_t color_mode = 0;
  CImageBuffer* image = nullptr;           // never null
  CImageBuffer* mosaic = nullptr;          // the raw frame of a colour mode, or null
  DemosaicParams demosaic;                 // for `mosaic`
  const FilterSettings* filter = nullptr;  // never null
  CameraImageBuffers* buffers = nullptr;   // never null: the unsharp mask's work copy
};

struct ConversionPlan {
  KernelPath path = KernelPath::kReference;
  // The optimised kernels of the path; null on the reference path.
  const fast::KernelSet* fast = nullptr;
  // The path's whole-image kernels for RunKernel.
  const PixelKernelSet* kernels = nullptr;

  // 1. Mirroring of the raw frame in place.
  void (*mirror)(CImageBuffer& raw, bool mirror_horizontal, bool flip_vertical,
                 ConversionWorkspace& workspace) = nullptr;
  // The white balance of a mosaic (8 or 16 bpp): as MeasureWhiteBalance8/16, 1 when it measured.
  int32_t (*measure_white_balance)(const ConversionPlan& plan, CImageBuffer& mosaic,
                                   int32_t bayer_mode, WhiteBalanceGains& gains,
                                   ConversionWorkspace& workspace) = nullptr;
  // The demosaic of `source` into `destination`, interior and border.
  void (*demosaic)(const ConversionPlan& plan, CImageBuffer& destination, CImageBuffer& source,
                   const DemosaicParams& block, ConversionWorkspace& workspace) = nullptr;
  // Steps 4 to 9 (see PictureJob).
  void (*finish_picture)(const ConversionPlan& plan, const PictureJob& job,
                         ConversionWorkspace& workspace) = nullptr;
};

// The plan of `path` (the references for a path this machine cannot run).
const ConversionPlan& PlanForPath(KernelPath path);
// The plan of the active path (image/fast/kernel_path.h), read once for this call.
const ConversionPlan& ActiveConversionPlan();

// Whether steps 5 to 9 sharpen `image`: the unsharp mask needs the work copy in the picture's
// format (made again only when that changed); without it the step is left out.
bool SharpensPicture(const FilterSettings& filter, CImageBuffer& image,
                     CameraImageBuffers& buffers);

}  // namespace quorix
