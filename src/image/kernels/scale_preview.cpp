/*
 * Implements both preview scalers with one nearest-neighbour template whose parameter is the byte
 * count copied per pixel. Each pixel of dst_rect takes the source pixel at its proportional
 * position in src_rect, rows counted from the source rectangle's bottom upward, and every source
 * index is clamped into the source buffer.
 */
#include "image/kernels/scale_preview.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace quorix {
namespace {

template <size_t kBytes>
int32_t ScaleNearest(const ScaledKernelArgs& args) {
  const KernelRect& d = args.dst_rect;
  const KernelRect& s = args.src_rect;
  // Source steps per destination pixel, in single precision; indices truncate toward zero.
  const float fx = static_cast<float>(s.width()) / static_cast<float>(d.width());
  const float fy = static_cast<float>(s.height()) / static_cast<float>(d.height());
  for (int32_t i = 0; i < d.height(); ++i) {
    // For 200 source rows onto 100 destination rows, fy = 2, so destination row 7 reads rectangle
    // row 14 counted from the bottom, memory row s.bottom - 15.
    const int32_t r =
        std::clamp(static_cast<int32_t>(static_cast<float>(i) * fy), 0, args.src_height - 1);
    // Read from the bottom of the source rectangle up; never outside the source buffer.
    const int32_t source_row = std::clamp(s.bottom - 1 - r, 0, args.src_height - 1);
    const uint8_t* in = args.src + static_cast<ptrdiff_t>(source_row) * args.src_stride;
    uint8_t* out = args.dst + static_cast<ptrdiff_t>(d.top + i) * args.dst_stride;
    for (int32_t j = 0; j < d.width(); ++j) {
      const int32_t column = std::clamp(s.left + static_cast<int32_t>(static_cast<float>(j) * fx),
                                        0, args.src_width - 1);
      std::memcpy(out + static_cast<ptrdiff_t>(d.left + j) * args.dst_bytes_per_pixel,
                  in + static_cast<ptrdiff_t>(column) * args.src_bytes_per_pixel, kBytes);
    }
  }
  return 1;
}

}  // namespace

int32_t ScaleGray8(const ScaledKernelArgs& args) {
  return ScaleNearest<1>(args);
}
int32_t ScaleColor24(const ScaledKernelArgs& args) {
  return ScaleNearest<3>(args);
}

}  // namespace quorix
