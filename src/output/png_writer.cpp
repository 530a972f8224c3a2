#include "output/codec_encoders.h"
#include "output/image_writers.h"
#include "output/sample_rows.h"

namespace quorix {
namespace {

struct PngLayout {
  RowFormat rows;  // no converter: the source rows are written as they are
  int bit_depth = 0;
  int color_type = 0;
};

// Colour pixels stay blue first (libpng is told to swap); 10-bit samples become 16-bit x 64;
// 32-bit alpha is 255 minus the fourth byte, which the pipeline leaves 0, so opaque.
PngLayout PngLayoutFor(int32_t bits_per_pixel) {
  switch (bits_per_pixel) {
    case 8:
      return {{1, nullptr}, 8, QUORIX_PNG_GRAY};
    case 16:
      return {{2, rows::Gray16ToBigEndian16}, 16, QUORIX_PNG_GRAY};
    case 24:
      return {{3, nullptr}, 8, QUORIX_PNG_RGB};
    case 32:
      return {{4, rows::Bgrx32ToPngBgra32}, 8, QUORIX_PNG_RGBA};
    case 48:
      return {{6, rows::Bgr48ToPngBgr48}, 16, QUORIX_PNG_RGB};
    case 64:
      return {{8, rows::Bgrx64ToPngBgra64}, 16, QUORIX_PNG_RGBA};
    default:
      return {};
  }
}

}  // namespace

int32_t WritePng(const char* path, const ImageView& source) {
  if (!source.IsUsable()) return 0;
  const PngLayout layout = PngLayoutFor(source.bits_per_pixel);
  if (layout.bit_depth == 0) return 0;
  const auto width = static_cast<uint32_t>(source.width);
  const auto height = static_cast<uint32_t>(source.height);
  const int bgr = layout.color_type != QUORIX_PNG_GRAY;
  if (layout.rows.convert == nullptr) {
    return quorix_encode_png(path, source.bits, static_cast<size_t>(source.stride), width, height,
                             layout.bit_depth, layout.color_type, bgr);
  }
  WorkImage work;
  ConvertImage(source, layout.rows, false, work);
  return quorix_encode_png(path, work.pixels.data(), work.row_bytes, width, height,
                           layout.bit_depth, layout.color_type, bgr);
}

}  // namespace quorix
