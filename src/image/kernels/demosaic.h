// Bilinear demosaic of the sensor's Bayer mosaic into blue, green, red pixels, with per-channel
// gains on red and blue. The interior kernel fills every pixel at least two pixels from each edge,
// the edge kernel the two outer rows and columns on each side; together they fill the picture.
// These are the plain versions, one site lookup per pixel: the yardstick of the optimised kernels
// (image/fast/), and what runs on the reference path. The conversion plan picks between them.
#pragma once

#include <cstdint>

#include "image/fast/fast_kernels.h"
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

// The optimised interior kernel's set-up for `block` and these pixel sizes; false when the
// reference must run (gains beyond the optimised arithmetic, pixel sizes it does not know).
bool PrepareFastDemosaic(const DemosaicParams& block, int32_t src_bytes_per_pixel,
                         int32_t dst_bytes_per_pixel, fast::DemosaicStep* step);

}  // namespace quorix
