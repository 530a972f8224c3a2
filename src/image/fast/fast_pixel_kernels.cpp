/*
 * Wraps each optimised kernel set in the pixel-kernel signature so that the conversion plan can
 * call it like a reference kernel. Each wrapper either prepares a DemosaicStep or checks pixel
 * sizes, then runs the set's function over all rows of the rectangle in one band. Whatever the set
 * cannot take falls back to the matching reference kernel.
 */
#include "image/fast/fast_pixel_kernels.h"

#include "image/fast/fast_kernels.h"
#include "image/kernels/color_to_gray.h"
#include "image/kernels/demosaic.h"

namespace quorix {
namespace {

using SetGetter = const fast::KernelSet& (*)();

// Null params mean a default-constructed block, kept in a function-local static so the returned
// reference outlives the call.
const DemosaicParams& ParamsOf(const KernelArgs& args) {
  static const DemosaicParams kUnity;
  const auto* params = static_cast<const DemosaicParams*>(args.params);
  return params != nullptr ? *params : kUnity;
}

template <SetGetter kSet, int kSourceBytes>
int32_t Inner(const KernelArgs& args) {
  fast::DemosaicStep step;
  if (args.src_bytes_per_pixel != kSourceBytes ||
      !PrepareFastDemosaic(ParamsOf(args), args.src_bytes_per_pixel, args.dst_bytes_per_pixel,
                           &step)) {
    // A source of another sample width, or a step that PrepareFastDemosaic refuses, goes to the
    // reference kernel of this width.
    return kSourceBytes == 1 ? DemosaicInner8(args) : DemosaicInner16(args);
  }
  (kSourceBytes == 1 ? kSet().demosaic8 : kSet().demosaic16)(args, step, 0, args.height());
  return 1;
}

template <SetGetter kSet, int kSourceBytes>
int32_t Edge(const KernelArgs& args) {
  fast::DemosaicStep step;
  // The && chain runs the edge kernel only after the step was prepared; its own false, such as for
  // pictures under 8 x 8, also drops to the reference edge kernel.
  if (args.src_bytes_per_pixel == kSourceBytes &&
      PrepareFastDemosaic(ParamsOf(args), args.src_bytes_per_pixel, args.dst_bytes_per_pixel,
                          &step) &&
      (kSourceBytes == 1 ? kSet().demosaic_edge8 : kSet().demosaic_edge16)(args, step)) {
    return 1;
  }
  return kSourceBytes == 1 ? DemosaicEdge8(args) : DemosaicEdge16(args);
}

template <SetGetter kSet>
int32_t Gray(const KernelArgs& args) {
  if (args.dst_bytes_per_pixel != 1 ||
      (args.src_bytes_per_pixel != 3 && args.src_bytes_per_pixel != 4)) {
    return ColorToGray(args);
  }
  kSet().color_to_gray(args, 0, args.height());
  return 1;
}

template <SetGetter kSet>
constexpr PixelKernelSet kOptimised{Inner<kSet, 1>, Inner<kSet, 2>, Edge<kSet, 1>, Edge<kSet, 2>,
                                    Gray<kSet>};

}  // namespace

const PixelKernelSet& ReferencePixelKernels() {
  static constexpr PixelKernelSet kSet{DemosaicInner8, DemosaicInner16, DemosaicEdge8,
                                       DemosaicEdge16, ColorToGray};
  return kSet;
}

const PixelKernelSet& BaselinePixelKernels() {
  return kOptimised<fast::BaselineKernels>;
}

#if defined(__x86_64__) || defined(__i386__)
const PixelKernelSet& Avx2PixelKernels() {
  return kOptimised<fast::Avx2Kernels>;
}
#endif

}  // namespace quorix
