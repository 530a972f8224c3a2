#include "settings/config_file.h"

#include <cstdio>
#include <memory>

namespace quorix {
namespace {

constexpr size_t kRecordBytes = 8;

int32_t LittleEndian32(const unsigned char* bytes) {
  return static_cast<int32_t>(
      static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
      static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24);
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

std::optional<std::vector<ConfigPair>> ReadConfigFile(const char* path) {
  if (path == nullptr) return std::nullopt;
  // "rb" never creates the file.
  const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path, "rb"));
  if (!file) return std::nullopt;
  // Read in chunks rather than as one buffer of the file's size: only whole records are kept.
  std::vector<ConfigPair> pairs;
  unsigned char chunk[kRecordBytes * 4096];
  size_t pending = 0;  // bytes of an unfinished record at the start of chunk
  for (;;) {
    const size_t wanted = sizeof chunk - pending;
    const size_t got = std::fread(chunk + pending, 1, wanted, file.get());
    const size_t available = pending + got;
    size_t offset = 0;
    for (; offset + kRecordBytes <= available; offset += kRecordBytes) {
      pairs.emplace_back(LittleEndian32(chunk + offset), LittleEndian32(chunk + offset + 4));
    }
    pending = available - offset;
    for (size_t i = 0; i < pending; ++i) chunk[i] = chunk[offset + i];
    if (got < wanted) break;  // end of file or error
  }
  // A directory, or a read error part way: not a file that was read.
  if (std::ferror(file.get())) return std::nullopt;
  return pairs;
}

}  // namespace quorix
