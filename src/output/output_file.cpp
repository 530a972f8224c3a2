#include "output/output_file.h"

namespace quorix {

bool OutputFile::OpenForWrite(const char* path) {
  Close();
  if (path == nullptr || path[0] == '\0') return false;
  // "wb" truncates an existing file and creates a missing one, as the camera's files always have.
  file_ = std::fopen(path, "wb");
  failed_ = false;
  return file_ != nullptr;
}

bool OutputFile::Write(const void* data, size_t size) {
  if (file_ == nullptr) return false;
  if (size != 0 && std::fwrite(data, 1, size, file_) != size) failed_ = true;
  return !failed_;
}

bool OutputFile::WriteAt(uint32_t offset, const void* data, size_t size) {
  if (file_ == nullptr) return false;
  // Offsets stay far below 2^31 (header fields), so the plain long of fseek suffices.
  if (std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0) failed_ = true;
  if (!failed_) Write(data, size);
  if (std::fseek(file_, 0, SEEK_END) != 0) failed_ = true;
  return !failed_;
}

bool OutputFile::Close() {
  if (file_ == nullptr) return true;
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  return closed && !failed_;
}

}  // namespace quorix
