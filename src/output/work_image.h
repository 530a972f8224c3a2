// Images as the file writers see them: a read-only view of a source's pixels, and a plain work
// image in the row order and sample layout that one file format stores. Work images are heap
// memory, never drawing surfaces: nothing draws them, and their rows carry no padding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "image/image_buffer.h"

namespace quorix {

struct ImageView {
  const uint8_t* bits = nullptr;  // memory row 0: the frame's first line
  int32_t width = 0;
  int32_t height = 0;
  int32_t stride = 0;  // bytes per row, rows padded to 4 bytes
  int32_t bits_per_pixel = 0;

  // Pixels present and the stride large enough for the rows it claims.
  bool IsUsable() const {
    return bits != nullptr && width > 0 && height > 0 && bits_per_pixel > 0 &&
           static_cast<int64_t>(stride) * 8 >= static_cast<int64_t>(width) * bits_per_pixel;
  }
  size_t ByteCount() const { return static_cast<size_t>(height) * static_cast<size_t>(stride); }
  const uint8_t* Row(int32_t y) const { return bits + static_cast<size_t>(y) * stride; }
};

inline ImageView ViewOf(const CImageBuffer& buffer) {
  return {buffer.bits(), buffer.width(), buffer.height(), buffer.stride(), buffer.bits_per_pixel()};
}

struct WorkImage {
  std::vector<uint8_t> pixels;
  int32_t width = 0;
  int32_t height = 0;
  size_t row_bytes = 0;  // unpadded

  uint8_t* Row(int32_t y) { return pixels.data() + static_cast<size_t>(y) * row_bytes; }
};

// Turns `width` source pixels into `width` file pixels.
using RowConverter = void (*)(uint8_t* destination, const uint8_t* source, int32_t width);

struct RowFormat {
  int32_t bytes_per_pixel = 0;  // of the converted pixels
  RowConverter convert = nullptr;
};

// Converts every row of `source` into `work`; with `reverse_rows` work row i holds source row
// height - 1 - i. Throws std::bad_alloc when the memory is not there.
void ConvertImage(const ImageView& source, const RowFormat& format, bool reverse_rows,
                  WorkImage& work);

}  // namespace quorix
