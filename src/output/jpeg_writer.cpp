#include "output/codec_encoders.h"
#include "output/image_writers.h"
#include "output/output_file.h"
#include "output/sample_rows.h"

namespace quorix {
namespace {

// What JPEG is compressed from for each source depth: 8-bit gray or 8-bit colour. Blue-first
// pixels of 24 and 32 bits go to libjpeg as they are; the others are converted first.
struct JpegInput {
  RowFormat rows;  // no converter: the source rows as they are
  int layout = -1;
};

JpegInput JpegInputFor(int32_t bits_per_pixel) {
  switch (bits_per_pixel) {
    case 8:
      return {{1, nullptr}, QUORIX_JPEG_GRAY};
    case 16:
      return {{1, rows::Gray16To8}, QUORIX_JPEG_GRAY};
    case 24:
      return {{3, nullptr}, QUORIX_JPEG_BGR};
    case 32:
      return {{4, nullptr}, QUORIX_JPEG_BGRX};
    case 48:
      return {{3, rows::Bgr48ToRgb24}, QUORIX_JPEG_RGB};
    case 64:
      return {{3, rows::Bgrx64ToRgb24}, QUORIX_JPEG_RGB};
    default:
      return {};
  }
}

// Through the library's own file rather than the C library's: its handle is not inherited by a
// child process the application starts meanwhile, which on Windows would keep the file from being
// renamed into place.
int32_t EncodeJpegFile(const char* path, const uint8_t* pixels, size_t stride, uint32_t width,
                       uint32_t height, int layout, int quality) {
  OutputFile file;
  if (!file.OpenForWrite(path)) return 0;
  const QuorixJpegSink sink = {[](void* context, const uint8_t* data, size_t size) {
                                 return static_cast<OutputFile*>(context)->Write(data, size) ? 1
                                                                                             : 0;
                               },
                               &file};
  const int encoded = quorix_encode_jpeg(&sink, pixels, stride, width, height, layout, quality);
  return file.Close() && encoded == 1 ? 1 : 0;
}

}  // namespace

int32_t WriteJpeg(const char* path, const ImageView& source, int quality) {
  if (!source.IsUsable()) return 0;
  const JpegInput input = JpegInputFor(source.bits_per_pixel);
  if (input.layout < 0) return 0;
  const auto width = static_cast<uint32_t>(source.width);
  const auto height = static_cast<uint32_t>(source.height);
  if (input.rows.convert == nullptr) {
    return EncodeJpegFile(path, source.bits, static_cast<size_t>(source.stride), width, height,
                          input.layout, quality);
  }
  WorkImage work;
  ConvertImage(source, input.rows, false, work);
  return EncodeJpegFile(path, work.pixels.data(), work.row_bytes, width, height, input.layout,
                        quality);
}

}  // namespace quorix
