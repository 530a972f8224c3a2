/*
 * Wraps a platform writable file with a sticky failure flag: once Write, WriteAt or Flush fails,
 * later calls skip the platform file and return false until Truncate succeeds, so Close reports
 * any failure since the file was opened.
 */
#include "output/output_file.h"

namespace quorix {

bool OutputFile::OpenForWrite(const char* path) {
  Close();
  failed_ = false;
  return file_.Open(path, platform::FileCreation::kTruncate);
}

bool OutputFile::Write(const void* data, size_t size) {
  if (!file_.is_open()) return false;
  // A size of 0 never touches the platform file and never sets the failure.
  if (size != 0 && !failed_ && !file_.Write(data, size)) failed_ = true;
  return !failed_;
}

bool OutputFile::WriteAt(uint64_t offset, const void* data, size_t size) {
  if (!file_.is_open()) return false;
  if (size != 0 && !failed_ && !file_.WriteAt(offset, data, size)) failed_ = true;
  return !failed_;
}

bool OutputFile::Truncate(uint64_t size) {
  if (!file_.is_open() || !file_.Truncate(size)) return false;
  failed_ = false;
  return true;
}

bool OutputFile::Flush() {
  if (!file_.is_open()) return false;
  if (!failed_ && !file_.Flush()) failed_ = true;
  return !failed_;
}

bool OutputFile::Close() {
  if (!file_.is_open()) return true;
  const bool closed = file_.Close();
  const bool ok = closed && !failed_;
  failed_ = false;
  return ok;
}

}  // namespace quorix
