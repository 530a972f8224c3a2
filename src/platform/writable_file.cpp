// The position bookkeeping of WritableFile, the same on every system; the systems' files write.
#include "platform/files.h"

namespace quorix::platform {

bool WritableFile::Write(const void* data, size_t size) {
  if (!is_open()) return false;
  size_t written = 0;
  const bool ok = WriteAllAt(static_cast<const uint8_t*>(data), size, end_, written);
  end_ += written;
  return ok;
}

bool WritableFile::WriteAt(uint64_t offset, const void* data, size_t size) {
  if (!is_open()) return false;
  size_t written = 0;
  const bool ok = WriteAllAt(static_cast<const uint8_t*>(data), size, offset, written);
  if (offset + written > end_) end_ = offset + written;
  return ok;
}

}  // namespace quorix::platform
