#include <new>

#include "output/image_writers.h"

namespace quorix {

int32_t SaveImageFile(const char* path, const ImageView& source, int32_t format) {
  if (!source.IsUsable()) return 0;
  try {
    switch (format) {
      case kFileBmp:
        return WriteBmp(source, path);
      case kFileRaw:
        return WriteRaw(source, path);
      case kFileJpeg100:
        return WriteJpeg(path, source, 100);
      case kFileJpeg70:
        return WriteJpeg(path, source, 70);
      case kFileJpeg20:
        return WriteJpeg(path, source, 20);
      case kFilePng:
        return WritePng(path, source);
      case kFileTiff:
        return WriteTiff(path, source);
      default:
        return 0;
    }
  } catch (const std::bad_alloc&) {
    return 0;  // no memory for the work image: nothing was written
  }
}

}  // namespace quorix
