// Software mirroring of a raw frame before it is converted.
#pragma once

#include "image/image_buffer.h"

namespace quorix {

// Reverses each row (horizontal) and/or the row order (vertical) of a raw frame in place, with
// `row_scratch` (at least one stride of bytes) as the only temporary. Pixels move whole, so a
// 16-bit sample keeps its two bytes in order. False, with the frame unchanged, for an empty frame
// or no scratch.
bool MirrorFrame(CImageBuffer& raw, bool mirror_horizontal, bool flip_vertical,
                 uint8_t* row_scratch);

// The same work split into independent units, so that row bands on several threads (each with a
// scratch row of its own) can share it: rows when only mirroring, else pairs of rows counted from
// the top and bottom. MirrorUnits is how many there are; MirrorUnitRange does [first, end) of
// them. Any split gives the same frame as MirrorFrame.
int32_t MirrorUnits(const CImageBuffer& raw, bool flip_vertical);
void MirrorUnitRange(CImageBuffer& raw, bool mirror_horizontal, bool flip_vertical, int32_t first,
                     int32_t end, uint8_t* row_scratch);

}  // namespace quorix
