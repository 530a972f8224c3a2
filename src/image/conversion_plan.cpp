#include "image/conversion_plan.h"

#include "image/banded_steps.h"
#include "image/camera_buffers.h"
#include "image/reference_steps.h"
#include "settings/camera_settings.h"

namespace quorix {
namespace {

constexpr ConversionPlan kReferencePlan{KernelPath::kReference,
                                        nullptr,
                                        nullptr,
                                        reference_path::Mirror,
                                        reference_path::MeasureWhiteBalance,
                                        reference_path::Demosaic,
                                        reference_path::FinishPicture};

ConversionPlan WithKernels(ConversionPlan plan, KernelPath path, const fast::KernelSet* fast,
                           const PixelKernelSet& kernels) {
  plan.path = path;
  plan.fast = fast;
  plan.kernels = &kernels;
  return plan;
}

const ConversionPlan& ReferencePlan() {
  static const ConversionPlan plan =
      WithKernels(kReferencePlan, KernelPath::kReference, nullptr, ReferencePixelKernels());
  return plan;
}

constexpr ConversionPlan kBandedPlan{KernelPath::kBaseline,
                                     nullptr,
                                     nullptr,
                                     banded_path::Mirror,
                                     banded_path::MeasureWhiteBalance,
                                     banded_path::Demosaic,
                                     banded_path::FinishPicture};

bool SameFormat(const CImageBuffer& a, const CImageBuffer& b) {
  return a.width() == b.width() && a.height() == b.height() &&
         a.bits_per_pixel() == b.bits_per_pixel();
}

}  // namespace

const ConversionPlan& PlanForPath(KernelPath path) {
  if (!KernelPathSupported(path)) return ReferencePlan();
  switch (path) {
    case KernelPath::kReference:
      return ReferencePlan();
    case KernelPath::kBaseline: {
      static const ConversionPlan plan = WithKernels(
          kBandedPlan, KernelPath::kBaseline, &fast::BaselineKernels(), BaselinePixelKernels());
      return plan;
    }
    case KernelPath::kAvx2: {
#if defined(__x86_64__) || defined(__i386__)
      static const ConversionPlan plan =
          WithKernels(kBandedPlan, KernelPath::kAvx2, &fast::Avx2Kernels(), Avx2PixelKernels());
      return plan;
#else
      return ReferencePlan();
#endif
    }
  }
  return ReferencePlan();
}

const ConversionPlan& ActiveConversionPlan() {
  return PlanForPath(ActiveKernelPath());
}

bool SharpensPicture(const FilterSettings& filter, CImageBuffer& image,
                     CameraImageBuffers& buffers) {
  CImageBuffer& work = *buffers.work_copy;
  return filter.sharpness != 0 && (SameFormat(work, image) || work.CreateLike(&image) != 0);
}

}  // namespace quorix
