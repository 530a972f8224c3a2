/*
 * Converts each pixel of the kernel rectangle to one gray byte, reading its first three bytes as
 * blue, green, red.
 */
#include "image/kernels/color_to_gray.h"

#include <cstddef>

namespace quorix {

int32_t ColorToGray(const KernelArgs& args) {
  for (int32_t y = 0; y < args.height(); ++y) {
    const uint8_t* in = args.SourceRow(y);
    uint8_t* out = args.DestinationRow(y);
    for (int32_t x = 0; x < args.width(); ++x) {
      const uint8_t* pixel = in + static_cast<ptrdiff_t>(x) * args.src_bytes_per_pixel;
      const uint32_t blue = pixel[0], green = pixel[1], red = pixel[2];
      // Weights sum to 100, so white (255 each) gives exactly 255.
      out[static_cast<ptrdiff_t>(x) * args.dst_bytes_per_pixel] =
          static_cast<uint8_t>((30 * red + 59 * green + 11 * blue) / 100);
    }
  }
  return 1;
}

}  // namespace quorix
