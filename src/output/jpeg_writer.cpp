#include "output/codec_encoders.h"
#include "output/image_writers.h"
#include "output/sample_rows.h"

namespace quorix {
namespace {

// What JPEG stores for each source depth: 8-bit gray or 24-bit RGB; no converter means the
// source rows are already that.
RowFormat JpegRowFormat(int32_t bits_per_pixel) {
  switch (bits_per_pixel) {
    case 8:
      return {1, nullptr};
    case 16:
      return {1, rows::Gray16To8};
    case 24:
      return {3, rows::Bgr24ToRgb24};
    case 32:
      return {3, rows::Bgrx32ToRgb24};
    case 48:
      return {3, rows::Bgr48ToRgb24};
    case 64:
      return {3, rows::Bgrx64ToRgb24};
    default:
      return {};
  }
}

}  // namespace

int32_t WriteJpeg(const char* path, const ImageView& source, int quality) {
  if (!source.IsUsable()) return 0;
  const RowFormat format = JpegRowFormat(source.bits_per_pixel);
  if (format.bytes_per_pixel == 0) return 0;
  const auto width = static_cast<uint32_t>(source.width);
  const auto height = static_cast<uint32_t>(source.height);
  if (format.convert == nullptr) {
    return quorix_encode_jpeg(path, source.bits, static_cast<size_t>(source.stride), width, height,
                              format.bytes_per_pixel, quality);
  }
  WorkImage work;
  ConvertImage(source, format, false, work);
  return quorix_encode_jpeg(path, work.pixels.data(), work.row_bytes, width, height,
                            format.bytes_per_pixel, quality);
}

}  // namespace quorix
