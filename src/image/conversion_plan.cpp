/*
 * Builds one plan per kernel path as a function-local static, made on first use and then shared by
 * every caller, and decides whether a picture gets the sharpness step. The reference plan has no
 * fast kernel set; the banded plans share the banded_path step functions and differ only in their
 * kernel sets.
 */
#include "image/conversion_plan.h"

#include "image/banded_steps.h"
#include "image/camera_buffers.h"
#include "image/reference_steps.h"
#include "settings/camera_settings.h"

namespace quorix {
namespace {

ConversionPlan ReferencePlan() {
  return {KernelPath::kReference,
          nullptr,
          &ReferencePixelKernels(),
          reference_path::Mirror,
          reference_path::MeasureWhiteBalance,
          reference_path::Demosaic,
          reference_path::FinishPicture};
}

ConversionPlan BandedPlan(KernelPath path, const fast::KernelSet& set,
                          const PixelKernelSet& kernels) {
  return {path,
          &set,
          &kernels,
          banded_path::Mirror,
          banded_path::MeasureWhiteBalance,
          banded_path::Demosaic,
          banded_path::FinishPicture};
}

bool SameFormat(const CImageBuffer& a, const CImageBuffer& b) {
  return a.width() == b.width() && a.height() == b.height() &&
         a.bits_per_pixel() == b.bits_per_pixel();
}

}  // namespace

const ConversionPlan& PlanForPath(KernelPath path) {
  static const ConversionPlan reference = ReferencePlan();
  // An unsupported path returns the reference plan before the switch, so the AVX2 plan is built
  // only once that check has passed.
  if (!KernelPathSupported(path)) return reference;
  switch (path) {
    case KernelPath::kReference:
      return reference;
    case KernelPath::kBaseline: {
      static const ConversionPlan baseline =
          BandedPlan(KernelPath::kBaseline, fast::BaselineKernels(), BaselinePixelKernels());
      return baseline;
    }
    case KernelPath::kAvx2: {
#if defined(__x86_64__) || defined(__i386__)
      static const ConversionPlan avx2 =
          BandedPlan(KernelPath::kAvx2, fast::Avx2Kernels(), Avx2PixelKernels());
      return avx2;
#else
      // Off x86 this case leaves the switch and ends at the reference fallback below.
      break;
#endif
    }
  }
  return reference;
}

const ConversionPlan& ActiveConversionPlan() {
  return PlanForPath(ActiveKernelPath());
}

bool SharpensPicture(const FilterSettings& filter, CImageBuffer& image,
                     CameraImageBuffers& buffers) {
  CImageBuffer& work = *buffers.work_copy;
  // Sharpness 0 skips the step without touching the work copy; otherwise the copy is remade only
  // when its width, height or depth differs, and a CreateLike result of 0 drops sharpening for
  // this picture.
  return filter.sharpness != 0 && (SameFormat(work, image) || work.CreateLike(&image) != 0);
}

}  // namespace quorix
