#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/files.h"

namespace quorix::platform {
namespace {

int Descriptor(intptr_t handle) {
  return static_cast<int>(handle);
}

}  // namespace

bool WritableFile::WriteAllAt(const uint8_t* data, size_t size, uint64_t offset,
                              size_t& written) const {
  const int fd = Descriptor(handle_);
  written = 0;
  if (in_order_only_ && offset != end_) return false;
  while (written < size) {
    const ssize_t got = in_order_only_ ? write(fd, data + written, size - written)
                                       : pwrite(fd, data + written, size - written,
                                                static_cast<off_t>(offset + written));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    written += static_cast<size_t>(got);
  }
  return true;
}

bool WritableFile::Open(const char* path, FileCreation creation) {
  Close();
  if (path == nullptr || path[0] == '\0') return false;
  const int exclusive = creation == FileCreation::kNew ? O_EXCL : O_TRUNC;
  // O_NONBLOCK: a FIFO without a reader fails at once (ENXIO) instead of waiting for one, and a
  // device does not wait for its line. Writes then block again as on any file. O_NOCTTY: a
  // terminal never becomes ours.
  const int fd =
      open(path, O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | exclusive, 0666);
  if (fd < 0) return false;
  struct stat st {};
  const int flags = fcntl(fd, F_GETFL);
  if (fstat(fd, &st) != 0 || flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    close(fd);
    return false;
  }
  handle_ = fd;
  end_ = 0;
  in_order_only_ = !S_ISREG(st.st_mode);
  return true;
}

bool WritableFile::Truncate(uint64_t size) {
  if (!is_open()) return false;
  if (in_order_only_) return size == end_;
  if (ftruncate(Descriptor(handle_), static_cast<off_t>(size)) != 0) return false;
  end_ = size;
  return true;
}

bool WritableFile::Flush() {
  if (!is_open()) return false;
  return in_order_only_ || fsync(Descriptor(handle_)) == 0;
}

bool WritableFile::Close() {
  if (!is_open()) return true;
  const bool closed = close(Descriptor(handle_)) == 0;
  handle_ = kClosed;
  end_ = 0;
  in_order_only_ = false;
  return closed;
}

ReplaceTarget ResolveReplaceTarget(const char* path) {
  struct stat st {};
  if (stat(path, &st) != 0) return {path, FileKind::kMissing};
  if (!S_ISREG(st.st_mode)) return {path, FileKind::kOther};
  // Renaming over a symbolic link would replace the link, not the picture it points to.
  char* real = realpath(path, nullptr);
  if (real == nullptr) return {path, FileKind::kRegular};
  ReplaceTarget target{real, FileKind::kRegular};
  free(real);
  return target;
}

bool RenameOver(const char* source, const char* target) {
  return source != nullptr && target != nullptr && rename(source, target) == 0;
}

bool RemoveFile(const char* path) {
  return path != nullptr && unlink(path) == 0;
}

bool FlushFileToDisk(const char* path) {
  if (path == nullptr) return false;
  const int fd = open(path, O_WRONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  const bool synced = fsync(fd) == 0;
  return close(fd) == 0 && synced;
}

std::optional<std::vector<uint8_t>> ReadRegularFile(const char* path, size_t max_bytes) {
  if (path == nullptr || path[0] == '\0') return std::nullopt;
  // O_NONBLOCK: a FIFO without a writer opens at once instead of waiting; its type then refuses
  // it. O_NOCTTY: a terminal never becomes ours.
  const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  std::optional<std::vector<uint8_t>> content;
  struct stat st {};
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
      static_cast<uint64_t>(st.st_size) <= max_bytes) {
    // The file may grow while it is read: never take more than the limit allows.
    std::vector<uint8_t> bytes(static_cast<size_t>(st.st_size) + 1);
    size_t size = 0;
    bool failed = false;
    while (size < bytes.size()) {
      const ssize_t got = read(fd, bytes.data() + size, bytes.size() - size);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) failed = true;
      if (got <= 0) break;
      size += static_cast<size_t>(got);
    }
    if (!failed && size <= max_bytes) {
      bytes.resize(size);
      content = std::move(bytes);
    }
  }
  close(fd);
  return content;
}

}  // namespace quorix::platform
