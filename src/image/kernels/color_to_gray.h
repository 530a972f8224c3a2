// Luminance of blue, green, red pixels as 8-bit gray.
#pragma once

#include <cstdint>

#include "image/kernel.h"

namespace quorix {

// 24 bpp to 8 bpp: gray = (30 red + 59 green + 11 blue) / 100, truncated.
int32_t ColorToGray(const KernelArgs& args);
// The plain version, which runs when references are forced and for pixel sizes the optimised
// kernels do not know.
int32_t ColorToGrayReference(const KernelArgs& args);

}  // namespace quorix
