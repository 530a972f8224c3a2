#include <tiffio.h>

#include <cstdarg>

#include "output/image_writers.h"
#include "output/sample_rows.h"

namespace quorix {
namespace {

struct TiffLayout {
  RowFormat rows;
  uint16_t bits_per_sample = 0;
  uint16_t photometric = 0;
  uint16_t samples_per_pixel = 0;
};

// Red first; 10-bit samples x 64 in 16-bit samples; the 32-bit fourth byte 0 and the 64-bit
// fourth sample 0xFFFF.
TiffLayout TiffLayoutFor(int32_t bits_per_pixel) {
  switch (bits_per_pixel) {
    case 8:
      return {{1, rows::Copy8}, 8, PHOTOMETRIC_MINISBLACK, 1};
    case 16:
      return {{2, rows::Gray16ToHost16}, 16, PHOTOMETRIC_MINISBLACK, 1};
    case 24:
      return {{3, rows::Bgr24ToRgb24}, 8, PHOTOMETRIC_RGB, 3};
    case 32:
      return {{4, rows::Bgrx32ToTiffRgbx32}, 8, PHOTOMETRIC_RGB, 4};
    case 48:
      return {{6, rows::Bgr48ToTiffRgb48}, 16, PHOTOMETRIC_RGB, 3};
    case 64:
      return {{8, rows::Bgrx64ToTiffRgbx64}, 16, PHOTOMETRIC_RGB, 4};
    default:
      return {};
  }
}

// libtiff's messages stay inside the library: the save reports the failure by its result, and an
// application's standard error is not the library's to write to. Returning 1 tells libtiff the
// message is handled, so its process-wide handlers (which print) are not called.
int KeepTiffMessage(TIFF*, void*, const char*, const char*, va_list) {
  return 1;
}

// TIFFOpen with this save's own message handlers (the process-wide ones belong to the
// application, which may have set its own).
TIFF* OpenQuietly(const char* path) {
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  if (options == nullptr) return nullptr;
  TIFFOpenOptionsSetErrorHandlerExtR(options, KeepTiffMessage, nullptr);
  TIFFOpenOptionsSetWarningHandlerExtR(options, KeepTiffMessage, nullptr);
  TIFF* tiff = TIFFOpenExt(path, "w", options);
  TIFFOpenOptionsFree(options);
  return tiff;
}

}  // namespace

int32_t WriteTiff(const char* path, const ImageView& source) {
  if (!source.IsUsable() || path == nullptr || path[0] == '\0') return 0;
  const TiffLayout layout = TiffLayoutFor(source.bits_per_pixel);
  if (layout.bits_per_sample == 0) return 0;
  // TIFF rows are unpadded: the work image drops the buffer's 4-byte row padding.
  WorkImage work;
  ConvertImage(source, layout.rows, false, work);

  TIFF* tiff = OpenQuietly(path);
  if (tiff == nullptr) return 0;
  const auto height = static_cast<uint32_t>(source.height);
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(source.width));
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, layout.bits_per_sample);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, layout.photometric);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, layout.samples_per_pixel);
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, height);
  if (layout.samples_per_pixel == 4) {
    // The fourth sample is not transparency: declared as unspecified data so that readers
    // neither reject the image nor treat the 32-bit zeros as fully transparent.
    const uint16_t extra_kind = EXTRASAMPLE_UNSPECIFIED;
    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &extra_kind);
  }
  const auto size = static_cast<tmsize_t>(work.pixels.size());
  const bool written = TIFFWriteEncodedStrip(tiff, 0, work.pixels.data(), size) == size;
  // The directory goes out on flush; a failure there leaves a file no reader can open.
  const bool flushed = written && TIFFFlush(tiff) == 1;
  TIFFClose(tiff);
  return written && flushed ? 1 : 0;
}

}  // namespace quorix
