// The two runners through which every pixel kernel is called.
#pragma once

#include <cstdint>

#include "image/image_buffer.h"
#include "image/kernel.h"

namespace quorix {

// Runs `kernel` from `source` (the part in `source_rect`, picture coordinates, or all of it) onto
// `destination` at picture point (x, y), clipped to both buffers. Returns the kernel's result, or
// 0 without calling it when a buffer or the kernel is missing or the clipped area is empty.
int32_t RunKernel(CImageBuffer* destination, PixelKernel kernel, const CImageBuffer* source,
                  const ImageRect* source_rect, int32_t x, int32_t y, void* params, void* extra);

// Runs a kernel that maps `source_rect` of `source` onto `destination_rect` of `destination`
// (each the whole buffer when null). Returns the kernel's result, or 0 when a buffer or the kernel
// is missing or a rectangle is empty or reaches outside its buffer.
int32_t RunScaledKernel(CImageBuffer* destination, ScaledPixelKernel kernel,
                        const CImageBuffer* source, const ImageRect* source_rect,
                        const ImageRect* destination_rect, void* params, void* extra);

// The whole-image call that every conversion step uses.
inline int32_t RunKernel(CImageBuffer* destination, PixelKernel kernel, const CImageBuffer* source,
                         void* params, void* extra = nullptr) {
  return RunKernel(destination, kernel, source, nullptr, 0, 0, params, extra);
}

// Kernel arguments over the whole of two buffers of one size, as RunKernel hands them over, for
// steps that call a kernel on row ranges themselves.
KernelArgs WholeImage(CImageBuffer& destination, const CImageBuffer& source);

}  // namespace quorix
