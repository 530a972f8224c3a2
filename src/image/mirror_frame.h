// Software mirroring of a raw frame before it is converted.
#pragma once

#include "image/image_buffer.h"

namespace quorix {

// Reverses each row (horizontal) and/or the row order (vertical) of an 8- or 16-bit raw frame
// through a temporary buffer of the frame's size. When that buffer cannot be made the frame stays
// as it was and the result is false.
bool MirrorFrame(CImageBuffer& raw, bool mirror_horizontal, bool flip_vertical);

}  // namespace quorix
