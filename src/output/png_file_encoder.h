// Writes PNG files fast enough to keep up with the camera. Every row is Paeth-filtered (in bands,
// one per worker). 8-bit samples are deflated in those bands too, each a run of the one zlib
// stream that ends on a sync flush (byte-aligned, no final bit), so the bands joined in order are
// exactly the stream that one deflater would write; the checksum is combined from the bands' own.
// 16-bit samples go to one libdeflate stream instead (see EncodeWhole). Every PNG reader opens
// the files.
//
// Compression: on camera pictures the sensor noise leaves almost no longer matches for the slow
// levels to find, so they spend up to ten times the time for a few per cent. 8-bit rows get
// zlib's run-length coder where they have runs and plain Huffman codes where they are noise;
// 16-bit rows libdeflate's fastest level. Both write smaller files than the usual default of
// level 1 with adaptive filters, at a fraction of the default level's time. The small choice
// (zlib's default level in bands) is for pictures without noise.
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
