/*
 * Builds the settings tree's key names from a prefix and a number padded to two digits.
 */
#include "settings/settings_tree.h"

#include <cstdio>

namespace quorix {

std::string CameraKeyName(int32_t camera_number) {
  char name[32];
  // The number is zero-padded to at least two digits: 7 gives "Camera_07" and 123 gives
  // "Camera_123".
  std::snprintf(name, sizeof name, "Camera_%02d", static_cast<int>(camera_number));
  return name;
}

std::string SizeKeyName(int32_t index) {
  char name[32];
  std::snprintf(name, sizeof name, "Size_%02d", static_cast<int>(index));
  return name;
}

}  // namespace quorix
