#include "output/image_writers.h"
#include "output/png_file_encoder.h"
#include "output/sample_rows.h"

namespace quorix {
namespace {

struct PngLayout {
  RowFormat rows;  // no converter: the source rows are written as they are
  uint8_t bit_depth = 0;
  PngColorType color_type = kPngGray;
};

// Red first; 10-bit samples become 16-bit x 64, big-endian; 32-bit alpha is 255 minus the fourth
// byte, which the pipeline leaves 0, so opaque.
PngLayout PngLayoutFor(int32_t bits_per_pixel) {
  switch (bits_per_pixel) {
    case 8:
      return {{1, nullptr}, 8, kPngGray};
    case 16:
      return {{2, rows::Gray16ToBigEndian16}, 16, kPngGray};
    case 24:
      return {{3, rows::Bgr24ToRgb24}, 8, kPngRgb};
    case 32:
      return {{4, rows::Bgrx32ToPngRgba32}, 8, kPngRgba};
    case 48:
      return {{6, rows::Bgr48ToPngRgb48}, 16, kPngRgb};
    case 64:
      return {{8, rows::Bgrx64ToPngRgba64}, 16, kPngRgba};
    default:
      return {};
  }
}

// The most pixels a side that PNG readers built on the common reference library open with their
// default limits; a wider or taller file would be written but not read back.
constexpr int32_t kReadableSide = 1000000;

}  // namespace

int32_t WritePng(const char* path, const ImageView& source, WorkerPool* workers,
                 PngCompression compression) {
  if (!source.IsUsable() || source.width > kReadableSide || source.height > kReadableSide) return 0;
  const PngLayout layout = PngLayoutFor(source.bits_per_pixel);
  if (layout.bit_depth == 0) return 0;
  const PngPicture picture{
      source,           layout.rows.convert, layout.rows.bytes_per_pixel,
      layout.bit_depth, layout.color_type,   compression == PngCompression::kSmall};
  return EncodePngFile(path, picture, workers) ? 1 : 0;
}

}  // namespace quorix
