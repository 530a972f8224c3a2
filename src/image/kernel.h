// The one calling convention of every pixel kernel. A kernel never checks bounds: the runners
// (image/kernel_runner.h) clip the rectangle to both buffers before calling it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quorix {

// Rectangle in memory rows (row 0 is the first row in memory); right and bottom exclusive.
struct KernelRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  int32_t width() const { return right - left; }
  int32_t height() const { return bottom - top; }
};

// Arguments of a kernel run by RunKernel: the source rectangle maps onto the destination block of
// the same size whose top-left pixel is (dst_x, dst_y). `src` may equal `dst` only for kernels
// that work in place.
struct KernelArgs {
  uint8_t* dst = nullptr;        // destination pixel row 0
  const uint8_t* src = nullptr;  // source pixel row 0
  KernelRect src_rect;
  int32_t dst_x = 0;
  int32_t dst_y = 0;  // memory row
  int32_t dst_bytes_per_pixel = 0;
  int32_t src_bytes_per_pixel = 0;
  int32_t dst_stride = 0;
  int32_t src_stride = 0;
  void* params = nullptr;  // the kernel's parameter block, or null
  void* extra = nullptr;   // where a measuring kernel puts its results, or null

  int32_t width() const { return src_rect.width(); }
  int32_t height() const { return src_rect.height(); }
  // First byte of row `row` (0 = top of the rectangle) of the source block and destination block.
  const uint8_t* SourceRow(int32_t row) const {
    return src + static_cast<ptrdiff_t>(src_rect.top + row) * src_stride +
           static_cast<ptrdiff_t>(src_rect.left) * src_bytes_per_pixel;
  }
  uint8_t* DestinationRow(int32_t row) const {
    return dst + static_cast<ptrdiff_t>(dst_y + row) * dst_stride +
           static_cast<ptrdiff_t>(dst_x) * dst_bytes_per_pixel;
  }
};

// Converters and adjusters return 1; measuring kernels return what they measured.
using PixelKernel = int32_t (*)(const KernelArgs& args);

// Arguments of a kernel run by RunScaledKernel: the source rectangle maps onto a destination
// rectangle of another size. Both rectangles lie inside their buffers.
struct ScaledKernelArgs {
  uint8_t* dst = nullptr;
  const uint8_t* src = nullptr;
  KernelRect dst_rect;
  KernelRect src_rect;
  int32_t dst_width = 0;
  int32_t dst_height = 0;
  int32_t src_width = 0;
  int32_t src_height = 0;
  int32_t dst_bytes_per_pixel = 0;
  int32_t src_bytes_per_pixel = 0;
  int32_t dst_stride = 0;
  int32_t src_stride = 0;
  void* params = nullptr;
  void* extra = nullptr;
};

using ScaledPixelKernel = int32_t (*)(const ScaledKernelArgs& args);

}  // namespace quorix
