/*
 * Reads the configuration file through the platform's size-capped reader and splits its bytes into
 * pairs of little-endian 32-bit integers.
 */
#include "settings/config_file.h"

#include "platform/files.h"

namespace quorix {
namespace {

constexpr size_t kRecordBytes = 8;

int32_t LittleEndian32(const uint8_t* bytes) {
  // Combined as uint32_t so shifting into the top byte is defined; bytes 01 00 00 80 give
  // -2147483647.
  return static_cast<int32_t>(
      static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
      static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24);
}

}  // namespace

std::optional<std::vector<ConfigPair>> ReadConfigFile(const char* path) {
  const std::optional<std::vector<uint8_t>> bytes =
      platform::ReadRegularFile(path, kMaxConfigFileBytes);
  if (!bytes) return std::nullopt;
  std::vector<ConfigPair> pairs;
  pairs.reserve(bytes->size() / kRecordBytes);
  // Stops before an incomplete tail: a 20-byte file gives two pairs.
  for (size_t offset = 0; offset + kRecordBytes <= bytes->size(); offset += kRecordBytes) {
    pairs.emplace_back(LittleEndian32(bytes->data() + offset),
                       LittleEndian32(bytes->data() + offset + 4));
  }
  return pairs;
}

}  // namespace quorix
