// The file that the BMP and raw writers and the AVI recorder write through.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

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
  // Appends at the current position. False on a short write or with no open file.
  bool Write(const void* data, size_t size);
  // Overwrites bytes at `offset` from the start, then moves back to the end of the file.
  bool WriteAt(uint32_t offset, const void* data, size_t size);
  // Closes the file; false when buffered data could not be written. Harmless when closed.
  bool Close();
  bool is_open() const { return file_ != nullptr; }

 private:
  std::FILE* file_ = nullptr;
  bool failed_ = false;
};

}  // namespace quorix
