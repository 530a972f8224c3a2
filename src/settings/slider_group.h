// A slider group of the property dialogs: a trackbar, a digits-only edit box and an up-down
// control whose buddy is the edit box, over one inclusive range.
#pragma once

#include <cstdint>

namespace quorix {

struct SliderControls {
  int32_t trackbar;
  int32_t edit;
  int32_t up_down;
  int32_t min;
  int32_t max;
  int32_t tick;  // trackbar tick step
};

}  // namespace quorix
