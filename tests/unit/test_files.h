// Source images in the camera's buffer
// layouts filled with known patterns.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "image/image_buffer.h"
#include "scratch_folder.h"

namespace quorix::test {

// One source pixel read back from the buffer: channels blue, green, red (and fourth), or one gray.
struct SourcePixel {
  int channels;  // 1, 3 or 4
  bool ten_bit;  // 16-bit words holding 10-bit values
  uint16_t v[4];
};
SourcePixel PixelAt(const CImageBuffer& image, int32_t x, int32_t y);

// Fills every sample with a value depending on x, y and channel: the first pixel at full scale
// (255 or 1023), the second 0; 32-bit fourth bytes mostly 0 (as the pipeline leaves them) with
// some set; row padding 0xCD. `blocky`: constant over 16 x 16 blocks, for lossy JPEG.
void FillPattern(CImageBuffer& image, bool blocky);

}  // namespace quorix::test
