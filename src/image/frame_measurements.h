// What the automatic steps of a frame's conversion measured: the conversion reads the filter
// settings only and hands these back, and the camera keeps them in its settings (where the next
// frame, the dialogs and the getters find them).
#pragma once

#include <cstdint>
#include <optional>

#include "image/adjust/adjust_kernels.h"

namespace quorix {

struct FilterSettings;

struct GrayFilterGains {
  int32_t gain_r, gain_g1, gain_g2, gain_b;
  int32_t offset_r, offset_g1, offset_g2, offset_b;
};

struct FrameMeasurements {
  // The gray filter's gains and offsets, measured on request (one request of the countdown used).
  std::optional<GrayFilterGains> gray_filter;
  // The automatic white balance ran; its gains (limited to what the settings take) when it
  // measured any: a black frame or a missing colour measures nothing, and the gains stay.
  bool white_balance_ran = false;
  std::optional<WhiteBalanceGains> white_balance;
  // A one-shot white balance was done: the automatic balance goes off again.
  bool one_shot_balance_done = false;

  bool any() const { return gray_filter.has_value() || white_balance_ran; }
};

// Keeps `measured` in `filter`.
void StoreFrameMeasurements(const FrameMeasurements& measured, FilterSettings& filter);

}  // namespace quorix
