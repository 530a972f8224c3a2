// The file that the BMP and raw writers and the AVI recorder write through.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/files.h"

namespace quorix {

class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile() { Close(); }

  // Opens `path` for writing: an existing file is truncated, a missing one created. False when
  // the path cannot be written (missing folder, a directory, no permission) or is null/empty.
  bool OpenForWrite(const char* path);
  // Appends at the end. False on a short write or with no open file; a failure sticks until the
  // file is closed.
  bool Write(const void* data, size_t size);
  // Overwrites bytes at `offset` from the start; the end stays where it was.
  bool WriteAt(uint64_t offset, const void* data, size_t size);
  // Cuts the file back to `size` bytes and clears a failure: what lies before is intact.
  bool Truncate(uint64_t size);
  // Puts the data on the disk.
  bool Flush();
  // Closes the file; false when anything failed since it was opened. Harmless when closed.
  bool Close();
  bool is_open() const { return file_.is_open(); }
  // Bytes written up to the end position.
  uint64_t size() const { return file_.end(); }

 private:
  platform::WritableFile file_;
  bool failed_ = false;
};

}  // namespace quorix
