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

bool WritableFile::WriteAllAt(intptr_t handle, const uint8_t* data, size_t size, uint64_t offset,
                              size_t& written) {
  const int fd = Descriptor(handle);
  written = 0;
  while (written < size) {
    ssize_t got = pwrite(fd, data + written, size - written, static_cast<off_t>(offset + written));
    // A pipe or a terminal has no positions: what is written goes out in order.
    if (got < 0 && errno == ESPIPE) got = write(fd, data + written, size - written);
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
  const int fd = open(path, O_WRONLY | O_CREAT | O_CLOEXEC | exclusive, 0666);
  if (fd < 0) return false;
  handle_ = fd;
  end_ = 0;
  return true;
}

bool WritableFile::Truncate(uint64_t size) {
  if (!is_open() || ftruncate(Descriptor(handle_), static_cast<off_t>(size)) != 0) return false;
  end_ = size;
  return true;
}

bool WritableFile::Flush() {
  return is_open() && fsync(Descriptor(handle_)) == 0;
}

bool WritableFile::Close() {
  if (!is_open()) return true;
  const bool closed = close(Descriptor(handle_)) == 0;
  handle_ = kClosed;
  end_ = 0;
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
