// The whole-image kernels of each kernel path in the pixel-kernel convention (one run over the
// rectangle on the calling thread): what the conversion plan of the path runs through RunKernel,
// and what the benchmarks time.
#pragma once

#include "image/kernel.h"

namespace quorix {

struct PixelKernelSet {
  PixelKernel demosaic_inner8;   // params: DemosaicParams
  PixelKernel demosaic_inner16;  // params: DemosaicParams
  PixelKernel demosaic_edge8;    // params: DemosaicParams
  PixelKernel demosaic_edge16;   // params: DemosaicParams
  PixelKernel color_to_gray;     // no params
};

// The plain kernels (image/kernels/).
const PixelKernelSet& ReferencePixelKernels();
// The optimised ones of a set. Each hands what its set does not take (gains beyond its
// arithmetic, pixel sizes it does not know, borders of pictures under 8 x 8) to the plain kernel.
const PixelKernelSet& BaselinePixelKernels();
#if defined(__x86_64__) || defined(__i386__)
const PixelKernelSet& Avx2PixelKernels();
#endif

}  // namespace quorix
