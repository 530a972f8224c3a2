// The configuration file: consecutive 8-byte records, each two signed 32-bit little-endian
// integers, no header; trailing bytes that do not fill a record are ignored.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace quorix {

using ConfigPair = std::pair<int32_t, int32_t>;

// The records of the file at `path` (narrow name, as the file functions take it), or nothing when
// it cannot be opened or read.
std::optional<std::vector<ConfigPair>> ReadConfigFile(const char* path);

}  // namespace quorix
