#include "camera/quorix.h"
#include "platform/text_conversion.h"
#include "settings/config_file.h"

namespace quorix {
namespace {
// The W exports convert into a 1024-byte buffer and keep its last byte free.
constexpr size_t kNarrowFileNameCapacity = 1023;
}  // namespace

int32_t CQuorix::LoadConfigFile(const char* path) {
  // Read before taking the lock: a failed read leaves the old list as it was.
  std::optional<std::vector<ConfigPair>> pairs = ReadConfigFile(path);
  if (!pairs) return 0;
  MutexLock lock(config_lock_);
  config_list_ = std::move(*pairs);
  return 1;
}

std::vector<std::pair<int32_t, int32_t>> CQuorix::ConfigPairs() {
  MutexLock lock(config_lock_);
  return config_list_;
}

std::optional<std::string> CQuorix::NarrowFileName(const char16_t* name) {
  std::optional<std::string> narrow = platform::WideToNarrow(name, kNarrowFileNameCapacity);
  if (!narrow) RecordError(QUORIX_ERR_FILE);
  return narrow;
}

}  // namespace quorix
