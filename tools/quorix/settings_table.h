// Every setting the tool reads and writes by name: the filter values and the simple settings.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "QuorixSdk.h"

namespace quorix_tool {

struct Setting {
  const char* name;                      // as typed on the command line: "bayer-gain-red"
  const char* range;                     // what the setter accepts, in words
  std::optional<int32_t> default_value;  // what reset restores; none: not reset
  bool stored;                           // kept in the camera's stored settings across runs
  int32_t (*get)(QuorixHandle camera, int32_t* valid);
  int32_t (*set)(QuorixHandle camera, int32_t value);
};

std::span<const Setting> Settings();
const Setting* FindSetting(const std::string& name);

}  // namespace quorix_tool
