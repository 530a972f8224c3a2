// Nearest-neighbour scaling of a picture onto the preview window's buffer, turning it over so
// that memory row 0 of the frame ends up at the top of the window.
#pragma once

#include <cstdint>

#include "image/kernel.h"

namespace quorix {

int32_t ScaleGray8(const ScaledKernelArgs& args);    // 8 bpp to 8 bpp
int32_t ScaleColor24(const ScaledKernelArgs& args);  // 24 bpp to 24 bpp

}  // namespace quorix
