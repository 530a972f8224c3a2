// The configuration file: consecutive 8-byte records, each two signed 32-bit little-endian
// integers, no header; trailing bytes that do not fill a record are ignored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace quorix {

using ConfigPair = std::pair<int32_t, int32_t>;

// Largest file read: 131072 records, far more than a configuration needs, so that a stray path
// cannot make the library take all memory.
inline constexpr size_t kMaxConfigFileBytes = size_t{1} << 20;

// The records of the regular file at `path` (narrow name, as the file functions take it), or
// nothing when it is missing, not a regular file (folder, device, pipe), larger than
// kMaxConfigFileBytes or cannot be read. Never blocks.
std::optional<std::vector<ConfigPair>> ReadConfigFile(const char* path);

}  // namespace quorix
