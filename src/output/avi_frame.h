// The recorder's frame: a finished image of any colour mode as the AVI stores it.
#pragma once

#include "output/work_image.h"

namespace quorix {

// Converts `finished` into `frame`: 24-bit blue-green-red, rows unpadded and in reverse memory
// order (the stream declares a bottom-up bitmap, so the frame's first line shows on top); gray
// becomes equal blue, green and red; 10-bit samples are divided by 4; a fourth channel is
// dropped. False for a depth the recorder does not handle. Throws std::bad_alloc.
bool ConvertAviFrame(const ImageView& finished, WorkImage& frame);

}  // namespace quorix
