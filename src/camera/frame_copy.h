// Copying a finished image into an application's buffer.
#pragma once

#include <cstdint>

namespace quorix {

class CImageBuffer;

// Copies every row of `image` (height x stride bytes) into `buffer` of `size` bytes: with
// `top_down_rows` not 0 in memory order, else last memory row first. False, copying nothing, when
// the buffer is smaller than the image or null.
bool CopyImageRows(const CImageBuffer& image, int32_t top_down_rows, uint8_t* buffer, int32_t size);

}  // namespace quorix

namespace quorix {

// The transfer delivers rows packed; moves them apart to the buffer's 4-byte stride in place.
void SpreadRawRows(CImageBuffer& raw);

}  // namespace quorix
