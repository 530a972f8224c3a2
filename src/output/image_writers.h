// Image files: BMP, raw pixel memory, JPEG, PNG and TIFF, each written from a source image in
// the camera's buffer layout (memory row 0 is the frame's first line). Every writer returns 1
// when the whole file was written and 0 otherwise, and reports no error number: the caller
// decides what a failed save means. Every format shows the frame's first line at the top.
#pragma once

#include <cstdint>

#include "output/work_image.h"

namespace quorix {

class WorkerPool;

enum ImageFileFormat : int32_t {
  kFileBmp = 0,
  kFileRaw = 1,
  kFileJpeg100 = 2,
  kFileJpeg70 = 3,
  kFileJpeg20 = 4,
  kFilePng = 5,
  kFileTiff = 6,
};

// How PNG files are compressed: fast (rows Paeth-filtered, run-length or plain Huffman codes),
// or small (the full search for repeated strings, for pictures without noise).
enum class PngCompression : int32_t { kFast, kSmall };

struct SaveOptions {
  WorkerPool* workers = nullptr;  // formats that can split their work run it here when given
  PngCompression png = PngCompression::kFast;
};

// Dispatches on `format` (codes above); an unknown code writes nothing and returns 0. A source
// without pixels writes nothing and returns 0. The file is written beside `path` and renamed over
// it only when complete and flushed: on any failure an existing file of that name is untouched
// and no temporary is left.
int32_t SaveImageFile(const char* path, const ImageView& source, int32_t format,
                      const SaveOptions& options = {});
inline int32_t SaveImageFile(const char* path, const CImageBuffer& source, int32_t format) {
  return SaveImageFile(path, ViewOf(source), format);
}

// BMP of the source's own depth, rows stored bottom-up, gray-ramp colour table up to 8 bits.
int32_t WriteBmp(const ImageView& source, const char* path);
// The pixel memory unchanged: height x stride bytes, memory row 0 first, row padding included.
int32_t WriteRaw(const ImageView& source, const char* path);
// Progressive JPEG, 8-bit gray for 8 and 16 bits per pixel, RGB for the colour depths.
int32_t WriteJpeg(const char* path, const ImageView& source, int quality);
// PNG: gray, RGB or RGBA, 8 or 16 bits per sample by the source's depth; its rows are
// compressed in bands on `workers` when given.
int32_t WritePng(const char* path, const ImageView& source, WorkerPool* workers = nullptr,
                 PngCompression compression = PngCompression::kFast);
// Uncompressed single-strip TIFF, gray or RGB(A), 8 or 16 bits per sample, rows unpadded.
int32_t WriteTiff(const char* path, const ImageView& source);

}  // namespace quorix
