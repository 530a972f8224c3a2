/*
 * Writes the image's ByteCount bytes from bits as a headerless file; 1 only when writing and
 * closing both succeed.
 */
#include "output/image_writers.h"
#include "output/output_file.h"

namespace quorix {

int32_t WriteRaw(const ImageView& source, const char* path) {
  if (!source.IsUsable()) return 0;
  OutputFile file;
  if (!file.OpenForWrite(path)) return 0;
  const bool ok = file.Write(source.bits, source.ByteCount());
  return file.Close() && ok ? 1 : 0;
}

}  // namespace quorix
