// Bilinear demosaic of the sensor's Bayer mosaic into blue, green, red pixels, with per-channel
// gains on red and blue. The interior kernel fills every pixel at least two pixels from each edge,
// the edge kernel the two outer rows and columns on each side; together they fill the picture.
#pragma once

#include <cstdint>

#include "image/kernel.h"

namespace quorix {

// Parameter block of the demosaic kernels. Gains 0 to 400, 100 = unity; the green gain is carried
// for the white balance but green is never scaled.
struct DemosaicParams {
  int32_t bayer_mode = 0;
  int32_t gain_red = 100;
  int32_t gain_green = 100;
  int32_t gain_blue = 100;
};

// 8-bit mosaic to 24 or 32 bits per pixel (a fourth byte is left as it was).
int32_t DemosaicInner8(const KernelArgs& args);
int32_t DemosaicEdge8(const KernelArgs& args);
// 16-bit mosaic (10 significant bits) to 48 or 64 bits per pixel, results capped at 1023.
int32_t DemosaicInner16(const KernelArgs& args);
int32_t DemosaicEdge16(const KernelArgs& args);

// The interior kernels as first written, one site lookup per pixel: the yardstick that the
// interior kernels above are tested against.
int32_t DemosaicInner8Reference(const KernelArgs& args);
int32_t DemosaicInner16Reference(const KernelArgs& args);

}  // namespace quorix
