// Files where the C++ library falls short: 64-bit positions and truncation for long recordings,
// flushing to the disk, replacing a file in one step, and reading input files without ever
// blocking on something that is not a regular file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorix::platform {

enum class FileCreation {
  kNew,       // fails when the path exists
  kTruncate,  // an existing file is emptied, a missing one created
};

// A file open for writing with explicit 64-bit positions. Write appends at the end position,
// WriteAt writes anywhere without moving it. Something that is not a regular file (a pipe, a
// device) is opened without waiting for a reader: a FIFO that nobody reads is refused at once.
// It is written in order only: WriteAt and Truncate then work only at the end position.
class WritableFile {
 public:
  WritableFile() = default;
  WritableFile(const WritableFile&) = delete;
  WritableFile& operator=(const WritableFile&) = delete;
  ~WritableFile() { Close(); }

  // False when the path is null or empty, or cannot be created or written (also a FIFO without
  // a reader).
  bool Open(const char* path, FileCreation creation);
  // False on a short write; the end position then counts only the bytes written.
  bool Write(const void* data, size_t size);
  bool WriteAt(uint64_t offset, const void* data, size_t size);
  // Cuts the file to `size` bytes; later writes append from there.
  bool Truncate(uint64_t size);
  // Data and size on the disk, not only in the system's cache (nothing to do for a pipe).
  bool Flush();
  // False when the file could not be closed cleanly. Harmless when closed.
  bool Close();

  bool is_open() const { return handle_ != kClosed; }
  uint64_t end() const { return end_; }

 private:
  // All of `size` bytes at `offset` (retrying short writes); `written` counts what was written.
  bool WriteAllAt(const uint8_t* data, size_t size, uint64_t offset, size_t& written) const;

  static constexpr intptr_t kClosed = -1;
  intptr_t handle_ = kClosed;  // descriptor or HANDLE
  uint64_t end_ = 0;
  bool in_order_only_ = false;  // a pipe or a device: no positions
};

// What lies at a path that is about to be replaced.
enum class FileKind { kMissing, kRegular, kOther };
struct ReplaceTarget {
  std::string path;  // where the new file must go: a symbolic link is followed to its file
  FileKind kind;
};
ReplaceTarget ResolveReplaceTarget(const char* path);

// Renames `source` over `target`, putting it in the target's place in one step: a reader sees the
// old file or the new one, never a mix. Both must be in the same folder.
bool RenameOver(const char* source, const char* target);
bool RemoveFile(const char* path);
// Flushes a file written by another library (by path) to the disk.
bool FlushFileToDisk(const char* path);

// The whole content of `path` when it is a regular file of at most `max_bytes`; nothing for
// anything else (missing, a folder, a device, a pipe, too large, a read error). Never waits for a
// writer: the file is opened without blocking and its type checked before any read.
std::optional<std::vector<uint8_t>> ReadRegularFile(const char* path, size_t max_bytes);

}  // namespace quorix::platform
