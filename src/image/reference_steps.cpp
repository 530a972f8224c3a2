/*
 * Holds the reference versions of the conversion steps that a ConversionPlan calls: mirroring,
 * white-balance measurement, demosaicing, and finishing a picture with the filter adjustments.
 * FinishPicture demosaics when the job carries a mosaic. It then applies hue and saturation,
 * gamma, contrast, sharpness and brightness, in that order. Each of these steps runs only when its
 * setting differs from its neutral value. Scratch memory comes from the ConversionWorkspace or
 * from the camera's buffers.
 */
#include "image/reference_steps.h"

#include <cstring>

#include "image/adjust/adjust_kernels.h"
#include "image/camera_buffers.h"
#include "image/color_mode.h"
#include "image/conversion_workspace.h"
#include "image/kernel_runner.h"
#include "image/mirror_frame.h"
#include "settings/camera_settings.h"

namespace quorix::reference_path {
namespace {

// The adjustment kernels of one sample format, in the order the steps run.
struct AdjustmentKernels {
  // One kernel pointer per step. The table is chosen by sample format, so no step has to test the
  // depth itself.
  PixelKernel gamma, contrast, sharpness, brightness;
};

// By sample format (8-bit gray, 16-bit gray, 8-bit colour, 16-bit colour): each kernel takes the
// pixel size from the runner.
const AdjustmentKernels& KernelsForMode(int32_t color_mode) {
  static constexpr AdjustmentKernels kVariants[4] = {
      {Gamma8, Contrast8, Sharpness8, Brightness8},
      {Gamma16, Contrast16, Sharpness16, Brightness16},
      {GammaColor24, ContrastColor24, SharpnessColor24, BrightnessColor24},
      {GammaColor48, ContrastColor48, SharpnessColor48, BrightnessColor48},
  };
  // The value of SampleFormatOfMode indexes the table directly, so the rows must stay in the order
  // of the four formats.
  return kVariants[static_cast<int32_t>(SampleFormatOfMode(color_mode))];
}

// Steps 5 to 9, in place on the finished image.
void RunAdjustments(int32_t color_mode, CImageBuffer& image, const FilterSettings& filter,
                    CameraImageBuffers& buffers) {
  // Colour modes are numbered from kColorModeColor24 upward, and the 48-bit and 64-bit modes from
  // kColorModeColor48, so plain comparisons pick the family.
  const bool colour = color_mode >= kColorModeColor24;
  const bool wide = color_mode >= kColorModeColor48;
  const int32_t hue = filter.hue;
  const int32_t saturation = filter.saturation;
  // Hue and saturation apply only to colour images and run before the per-format steps. Zero for
  // both skips the step.
  if (colour && (hue != 0 || saturation != 0)) {
    HueSaturationParams block{hue, 0, saturation, kSampleBits16};
    RunKernel(&image, wide ? HueSaturation48 : HueSaturation24, &image, &block);
  }
  const AdjustmentKernels& kernels = KernelsForMode(color_mode);
  // Gamma is neutral at 100, while the other settings here are neutral at 0.
  if (const int32_t gamma = filter.gamma; gamma != 100) {
    SingleValueParams block{gamma, kSampleBits16};
    RunKernel(&image, kernels.gamma, &image, &block);
  }
  if (const int32_t contrast = filter.contrast; contrast != 0) {
    SingleValueParams block{contrast, kSampleBits16};
    RunKernel(&image, kernels.contrast, &image, &block);
  }
  // SharpensPicture alone decides whether this step runs.
  if (SharpensPicture(filter, image, buffers)) {
    // The unsharp mask reads an unchanged copy, so no pixel sees an already sharpened neighbour.
    CImageBuffer& work = *buffers.work_copy;
    std::memcpy(work.bits(), image.bits(), image.byte_count());
    SingleValueParams block{filter.sharpness, kSampleBits16};
    RunKernel(&image, kernels.sharpness, &work, &block);
  }
  if (const int32_t brightness = filter.brightness; brightness != 0) {
    SingleValueParams block{brightness, kSampleBits16};
    RunKernel(&image, kernels.brightness, &image, &block);
  }
}

}  // namespace

void Mirror(CImageBuffer& raw, bool mirror_horizontal, bool flip_vertical,
            ConversionWorkspace& workspace) {
  // The scratch is exactly one stride long, the minimum MirrorFrame asks for. Its bool result is
  // not checked, so an empty frame just stays as it is.
  MirrorFrame(raw, mirror_horizontal, flip_vertical,
              workspace.RowScratch(static_cast<size_t>(raw.stride())));
}

int32_t MeasureWhiteBalance(const ConversionPlan&, CImageBuffer& mosaic, int32_t bayer_mode,
                            WhiteBalanceGains& gains, ConversionWorkspace&) {
  DemosaicParams layout{bayer_mode};  // the measurement reads only the Bayer mode
  const bool words = mosaic.bits_per_pixel() == 16;
  // A 16-bit mosaic gets the 16-bit measurement and any other depth the 8-bit one. The kernel's
  // result is the step's result.
  return RunKernel(&mosaic, words ? MeasureWhiteBalance16 : MeasureWhiteBalance8, &mosaic, &layout,
                   &gains);
}

void Demosaic(const ConversionPlan& plan, CImageBuffer& destination, CImageBuffer& source,
              const DemosaicParams& block, ConversionWorkspace&) {
  const bool words = source.bits_per_pixel() == 16;
  DemosaicParams params = block;
  // The inner pass runs first and the edge pass second. Both read the same source and use kernels
  // from the plan's kernel set.
  RunKernel(&destination, words ? plan.kernels->demosaic_inner16 : plan.kernels->demosaic_inner8,
            &source, &params);
  RunKernel(&destination, words ? plan.kernels->demosaic_edge16 : plan.kernels->demosaic_edge8,
            &source, &params);
}

void FinishPicture(const ConversionPlan& plan, const PictureJob& job,
                   ConversionWorkspace& workspace) {
  // Calls through the plan, which may point at this file's Demosaic or at another one. A job with
  // no mosaic takes its image as already demosaiced.
  if (job.mosaic != nullptr) plan.demosaic(plan, *job.image, *job.mosaic, job.demosaic, workspace);
  // Adjustments run only on a non-empty image.
  if (!job.image->empty()) RunAdjustments(job.color_mode, *job.image, *job.filter, *job.buffers);
}

}  // namespace quorix::reference_path
