#include <new>

#include "output/file_replacement.h"
#include "output/image_writers.h"

namespace quorix {
namespace {

int32_t WriteImageFile(const char* path, const ImageView& source, int32_t format,
                       const SaveOptions& options) {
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
      return WritePng(path, source, options.workers, options.png);
    case kFileTiff:
      return WriteTiff(path, source);
    default:
      return 0;
  }
}

}  // namespace

int32_t SaveImageFile(const char* path, const ImageView& source, int32_t format,
                      const SaveOptions& options) {
  if (!source.IsUsable() || format < kFileBmp || format > kFileTiff) return 0;
  // The new file goes beside the old one and replaces it only when whole and on the disk.
  FileReplacement replacement(path);
  if (!replacement.is_ready()) return 0;
  try {
    if (WriteImageFile(replacement.temporary_path(), source, format, options) != 1) return 0;
  } catch (const std::bad_alloc&) {
    return 0;  // no memory for the work image: the target is untouched
  }
  return replacement.Commit() ? 1 : 0;
}

}  // namespace quorix
