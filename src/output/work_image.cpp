/*
 * Fills a work image by running one row converter over each source row, in the same or reversed
 * order, into one unpadded buffer.
 */
#include "output/work_image.h"

namespace quorix {

void ConvertImage(const ImageView& source, const RowFormat& format, bool reverse_rows,
                  WorkImage& work) {
  work.width = source.width;
  work.height = source.height;
  work.row_bytes = static_cast<size_t>(source.width) * static_cast<size_t>(format.bytes_per_pixel);
  work.pixels.assign(work.row_bytes * static_cast<size_t>(source.height), 0);
  for (int32_t y = 0; y < source.height; ++y) {
    // With height 4 and reversed rows, work row 0 reads source row 3.
    const int32_t from = reverse_rows ? source.height - 1 - y : y;
    format.convert(work.Row(y), source.Row(from), source.width);
  }
}

}  // namespace quorix
