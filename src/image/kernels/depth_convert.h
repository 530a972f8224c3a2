// Changes of sample depth and channel order between the buffers of the colour modes, for the
// preview (8-bit pictures GDI can draw) and for the image files (16-bit samples scaled to their
// full range, red-first channel order, top-down rows).
//
// 16-bit samples carry 10 significant bits: shifting right by 2 gives the 8-bit view (only its low
// 8 bits are kept, so an out-of-range sample wraps), shifting left by 6 the full 16-bit range
// (bits shifted out are lost). "Flipped" kernels turn the picture over: destination row i takes
// source row (height - 1 - i) of the rectangle.
#pragma once

#include <cstdint>

#include "image/kernel.h"

namespace quorix {

int32_t Gray16To8(const KernelArgs& args);           // 16 bpp to 8 bpp
int32_t Gray16To8Flipped(const KernelArgs& args);    // 16 bpp to 8 bpp, turned over
int32_t Color32To24(const KernelArgs& args);         // first three bytes
int32_t Color24Flipped(const KernelArgs& args);      // 24 or 32 bpp to 24 bpp, turned over
int32_t Color48To24(const KernelArgs& args);         // 48 or 64 bpp to 24 bpp
int32_t Color48To24Flipped(const KernelArgs& args);  // 48 or 64 bpp to 24 bpp, turned over
int32_t Gray10To16(const KernelArgs& args);          // 16 bpp, sample << 6
int32_t Color10To48(const KernelArgs& args);         // 48 bpp, each channel << 6
int32_t Color10To48Swap(const KernelArgs& args);     // and channel order reversed
int32_t Color10To64(const KernelArgs& args);         // 64 bpp, three channels << 6, fourth 0xFFFF
int32_t Color10To64Swap(const KernelArgs& args);     // and the three channels reversed
int32_t Color24Swap(const KernelArgs& args);         // 24 bpp blue, green, red to red, green, blue
int32_t Color32InvertAlpha(const KernelArgs& args);  // first three bytes, fourth = 255 - fourth
// Whole rows of any depth, turned over: as many bytes per row as both buffers hold from the
// rectangle's first column on.
int32_t CopyRowsFlipped(const KernelArgs& args);

}  // namespace quorix
