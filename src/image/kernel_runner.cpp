#include "image/kernel_runner.h"

#include <algorithm>

namespace quorix {
namespace {

// 64-bit rectangle so that wild coordinates cannot overflow while clipping.
struct WideRect {
  int64_t left, top, right, bottom;
  bool empty() const { return right <= left || bottom <= top; }
};

WideRect Intersect(const WideRect& a, const WideRect& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

bool Usable(const CImageBuffer* buffer) {
  return buffer != nullptr && !buffer->empty() && buffer->bytes_per_pixel() > 0;
}

// The pixels, pixel sizes and strides of both buffers, which every kind of kernel argument has.
template <typename Args>
void SetBuffers(Args& args, CImageBuffer& destination, const CImageBuffer& source) {
  args.dst = destination.bits();
  args.src = source.bits();
  args.dst_bytes_per_pixel = destination.bytes_per_pixel();
  args.src_bytes_per_pixel = source.bytes_per_pixel();
  args.dst_stride = destination.stride();
  args.src_stride = source.stride();
}

}  // namespace

int32_t RunKernel(CImageBuffer* destination, PixelKernel kernel, const CImageBuffer* source,
                  const ImageRect* source_rect, int32_t x, int32_t y, void* params, void* extra) {
  if (kernel == nullptr || !Usable(destination) || !Usable(source)) return 0;
  const WideRect source_bounds{0, 0, source->width(), source->height()};
  const WideRect destination_bounds{0, 0, destination->width(), destination->height()};

  WideRect s = source_bounds;
  if (source_rect != nullptr) {
    s = {source_rect->left, source_rect->top, source_rect->right, source_rect->bottom};
  }
  if (s.empty()) return 0;
  // The destination block of the source rectangle's size at (x, y).
  WideRect d{x, y, x + (s.right - s.left), y + (s.bottom - s.top)};
  if (d.right <= 0 || d.bottom <= 0 || d.left >= destination_bounds.right ||
      d.top >= destination_bounds.bottom) {
    return 0;
  }
  // What the destination loses on the left and top moves the source start along.
  const WideRect clipped_d = Intersect(d, destination_bounds);
  s.left += clipped_d.left - d.left;
  s.top += clipped_d.top - d.top;
  s.right = s.left + (clipped_d.right - clipped_d.left);
  s.bottom = s.top + (clipped_d.bottom - clipped_d.top);
  d = clipped_d;
  if (s.empty() || s.left >= source_bounds.right || s.top >= source_bounds.bottom) return 0;
  // And what the source loses moves the destination start along.
  const WideRect clipped_s = Intersect(s, source_bounds);
  d.left += clipped_s.left - s.left;
  d.top += clipped_s.top - s.top;
  d.right = d.left + (clipped_s.right - clipped_s.left);
  d.bottom = d.top + (clipped_s.bottom - clipped_s.top);
  s = clipped_s;
  d = Intersect(d, destination_bounds);
  if (s.empty() || d.empty()) return 0;

  // Picture rows count from the top of a bottom-up bitmap; kernels address memory rows.
  KernelArgs args;
  SetBuffers(args, *destination, *source);
  args.src_rect = {static_cast<int32_t>(s.left), static_cast<int32_t>(source->height() - s.bottom),
                   static_cast<int32_t>(s.right), static_cast<int32_t>(source->height() - s.top)};
  args.dst_x = static_cast<int32_t>(d.left);
  args.dst_y = static_cast<int32_t>(destination->height() - d.bottom);
  args.params = params;
  args.extra = extra;
  return kernel(args);
}

int32_t RunScaledKernel(CImageBuffer* destination, ScaledPixelKernel kernel,
                        const CImageBuffer* source, const ImageRect* source_rect,
                        const ImageRect* destination_rect, void* params, void* extra) {
  if (kernel == nullptr || !Usable(destination) || !Usable(source)) return 0;
  const auto inside = [](const ImageRect& r, const CImageBuffer& buffer) {
    return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom &&
           r.right <= buffer.width() && r.bottom <= buffer.height();
  };
  const ImageRect s =
      source_rect != nullptr ? *source_rect : ImageRect{0, 0, source->width(), source->height()};
  const ImageRect d = destination_rect != nullptr
                          ? *destination_rect
                          : ImageRect{0, 0, destination->width(), destination->height()};
  // The scalers trust their rectangles; one reaching outside a buffer is refused here.
  if (!inside(s, *source) || !inside(d, *destination)) return 0;

  ScaledKernelArgs args;
  SetBuffers(args, *destination, *source);
  args.dst_rect = {d.left, d.top, d.right, d.bottom};
  args.src_rect = {s.left, s.top, s.right, s.bottom};
  args.dst_width = destination->width();
  args.dst_height = destination->height();
  args.src_width = source->width();
  args.src_height = source->height();
  args.params = params;
  args.extra = extra;
  return kernel(args);
}

KernelArgs WholeImage(CImageBuffer& destination, const CImageBuffer& source) {
  KernelArgs args;
  SetBuffers(args, destination, source);
  args.src_rect = {0, 0, source.width(), source.height()};
  return args;
}

}  // namespace quorix
