/*
 * Implements WritableFile's writing, opening, truncation and closing on Win32 handles, plus
 * whole-file helpers to replace, delete, flush and read a file by path. WritableFile keeps the
 * handle as an integer and keeps end_, the offset where the next appending write lands. Open and
 * Close reset end_ to 0 and Truncate sets it. WriteAllAt only reports how many bytes it wrote, so
 * that the shared Write and WriteAt can advance end_.
 */
#include <windows.h>

#include "platform/files.h"

namespace quorix::platform {
namespace {

HANDLE HandleOf(intptr_t handle) {
  return reinterpret_cast<HANDLE>(handle);
}

}  // namespace

// WriteFile at an explicit offset: on a synchronous handle the OVERLAPPED only carries the
// position.
bool WritableFile::WriteAllAt(const uint8_t* data, size_t size, uint64_t offset,
                              size_t& written) const {
  const HANDLE file = HandleOf(handle_);
  written = 0;
  while (written < size) {
    const size_t remaining = size - written;
    // WriteFile takes a DWORD count, so the data goes in pieces of at most 1 GiB (0x40000000
    // bytes), each written at offset plus what is already written.
    const DWORD piece = remaining > 0x40000000u ? 0x40000000u : static_cast<DWORD>(remaining);
    OVERLAPPED at{};
    const uint64_t position = offset + written;
    at.Offset = static_cast<DWORD>(position);
    at.OffsetHigh = static_cast<DWORD>(position >> 32);
    DWORD done = 0;
    // A write that moves no bytes counts as failure, so the loop cannot spin; written still holds
    // the bytes that did land.
    if (!WriteFile(file, data + written, piece, &done, &at) || done == 0) return false;
    written += done;
  }
  return true;
}

bool WritableFile::Open(const char* path, FileCreation creation) {
  // Opening replaces any handle already held.
  Close();
  if (path == nullptr || path[0] == '\0') return false;
  HANDLE file = INVALID_HANDLE_VALUE;
  if (creation == FileCreation::kNew) {
    file = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
  } else {
    // An existing file is emptied in place (its attributes kept), a missing one created.
    file = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, TRUNCATE_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
    // TRUNCATE_EXISTING fails on a missing file, so the second call creates it; that call fails in
    // turn if the file has appeared meanwhile.
    if (file == INVALID_HANDLE_VALUE) {
      file = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    }
  }
  if (file == INVALID_HANDLE_VALUE) return false;
  handle_ = reinterpret_cast<intptr_t>(file);
  end_ = 0;
  return true;
}

bool WritableFile::Truncate(uint64_t size) {
  if (!is_open()) return false;
  LARGE_INTEGER position{};
  position.QuadPart = static_cast<LONGLONG>(size);
  if (!SetFilePointerEx(HandleOf(handle_), position, nullptr, FILE_BEGIN) ||
      !SetEndOfFile(HandleOf(handle_))) {
    return false;
  }
  // Later appends start at the new end: after Truncate(100), a 10-byte Write lands at offsets 100
  // to 109.
  end_ = size;
  return true;
}

bool WritableFile::Flush() {
  return is_open() && FlushFileBuffers(HandleOf(handle_)) != 0;
}

bool WritableFile::Close() {
  if (!is_open()) return true;
  const bool closed = CloseHandle(HandleOf(handle_)) != 0;
  // The handle is dropped even when CloseHandle fails, so a second Close returns true.
  handle_ = kClosed;
  end_ = 0;
  return closed;
}

ReplaceTarget ResolveReplaceTarget(const char* path) {
  const DWORD attributes = GetFileAttributesA(path);
  // Any failure to read attributes, not only a missing path, is reported as kMissing.
  if (attributes == INVALID_FILE_ATTRIBUTES) return {path, FileKind::kMissing};
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return {path, FileKind::kOther};
  return {path, FileKind::kRegular};
}

bool RenameOver(const char* source, const char* target) {
  // MOVEFILE_WRITE_THROUGH makes the call return only after the move is flushed to disk.
  return source != nullptr && target != nullptr &&
         MoveFileExA(source, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool RemoveFile(const char* path) {
  return path != nullptr && DeleteFileA(path) != 0;
}

bool FlushFileToDisk(const char* path) {
  if (path == nullptr) return false;
  // FlushFileBuffers needs write access, hence GENERIC_WRITE on a file opened only to flush it.
  HANDLE file = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool flushed = FlushFileBuffers(file) != 0;
  return CloseHandle(file) != 0 && flushed;
}

std::optional<std::vector<uint8_t>> ReadRegularFile(const char* path, size_t max_bytes) {
  if (path == nullptr || path[0] == '\0') return std::nullopt;
  // Folders do not open without FILE_FLAG_BACKUP_SEMANTICS; a pipe without a server fails at
  // once; devices and pipes that do open are refused by their type before any read.
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  std::optional<std::vector<uint8_t>> content;
  LARGE_INTEGER size{};
  if (GetFileType(file) == FILE_TYPE_DISK && GetFileSizeEx(file, &size) && size.QuadPart >= 0 &&
      static_cast<uint64_t>(size.QuadPart) <= max_bytes) {
    // One byte beyond the reported size catches a file that grew past max_bytes after the size
    // query. With max_bytes 10 and size 10, a file now 12 bytes long fills all 11 bytes and is
    // refused below.
    std::vector<uint8_t> bytes(static_cast<size_t>(size.QuadPart) + 1);
    size_t got_total = 0;
    bool failed = false;
    while (got_total < bytes.size()) {
      DWORD got = 0;
      const size_t remaining = bytes.size() - got_total;
      const DWORD piece = remaining > 0x40000000u ? 0x40000000u : static_cast<DWORD>(remaining);
      if (!ReadFile(file, bytes.data() + got_total, piece, &got, nullptr)) failed = true;
      // A read error gives no content, and a zero-byte read marks the end of the file. An empty
      // file yields an empty vector, not nothing.
      if (failed || got == 0) break;
      got_total += got;
    }
    if (!failed && got_total <= max_bytes) {
      bytes.resize(got_total);
      content = std::move(bytes);
    }
  }
  CloseHandle(file);
  return content;
}

}  // namespace quorix::platform
