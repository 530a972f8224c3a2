// Writes PNG files fast enough to keep up with the camera: the rows are filtered (Paeth) and
// deflated in bands, one per worker, each band a run of the one zlib stream that ends on a sync
// flush (byte-aligned, no final bit), so the bands joined in order are exactly the stream that
// one deflater would write, and every PNG reader opens the file. The checksum is combined from
// the bands' own.
//
// Compression: zlib's run-length strategy. On camera pictures the sensor noise leaves almost no
// longer matches for the slower levels to find, so they spend up to ten times the time for a few
// per cent; the run-length coder with Paeth-filtered rows writes smaller files than the usual
// default of level 1 with adaptive filters, at a fraction of the default level's time.
#pragma once

#include <cstdint>

#include "output/work_image.h"

namespace quorix {

class WorkerPool;

// PNG colour types.
enum PngColorType : uint8_t { kPngGray = 0, kPngRgb = 2, kPngRgba = 6 };

struct PngPicture {
  ImageView source;
  // Turns `width` source pixels into file pixels (red first, 16-bit samples big-endian); null
  // when the source rows already are file rows.
  RowConverter convert = nullptr;
  int32_t file_bytes_per_pixel = 0;
  uint8_t bit_depth = 8;  // 8 or 16
  PngColorType color_type = kPngGray;
  // The full search for repeated strings (zlib's default level) instead of run-length or plain
  // codes: several times slower, far smaller only on pictures without noise.
  bool small = false;
};

// Writes `picture` to `path` (created or truncated); the bands run on `workers` when given, else
// on the calling thread. False on any failure (no file, a short write, no memory); reports
// nothing else.
bool EncodePngFile(const char* path, const PngPicture& picture, WorkerPool* workers);

}  // namespace quorix
