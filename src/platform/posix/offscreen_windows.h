// Linux stand-in for preview windows: off-screen pictures that keep what was drawn into them.
#pragma once

#include <cstdint>
#include <string>

#include "QuorixSdk.h"

namespace quorix::platform {

struct OffscreenWindowInfo {
  std::string class_name;
  std::string title;
  QuorixWindow parent = nullptr;
  uint32_t style = 0;
  int32_t id = 0;
  int32_t x = 0, y = 0, width = 0, height = 0;  // outer rectangle; the client area is the same
  bool visible = false;
  int32_t draws = 0;  // pictures drawn so far
};

bool DescribeOffscreenWindow(QuorixWindow window, OffscreenWindowInfo& info);

// The client area as 24-bit blue-green-red rows, top row first, each row padded to 4 bytes.
// Returns the bytes needed; copies only when `size` is at least that.
int64_t ReadOffscreenWindowPixels(QuorixWindow window, uint8_t* buffer, int64_t size);

}  // namespace quorix::platform
