// Luminance of blue, green, red pixels as 8-bit gray.
#pragma once

#include <cstdint>

#include "image/kernel.h"

namespace quorix {

// 24 or 32 bpp to 8 bpp: gray = (30 red + 59 green + 11 blue) / 100, truncated. The plain
// version; the conversion plan picks the optimised one where its path has it.
int32_t ColorToGray(const KernelArgs& args);

}  // namespace quorix
