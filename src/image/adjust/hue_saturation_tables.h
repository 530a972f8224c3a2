// Tables of the hue and saturation kernels, shared by every camera in the process. They are
// built once, on first use, and never change afterwards, so any number of cameras may convert
// frames with different saturation values at the same time without a lock.
#pragma once

#include <array>
#include <cstdint>

namespace quorix::adjust {

struct HueSaturationTables {
  static constexpr int32_t kLowestSaturation = -255;
  static constexpr int32_t kHighestSaturation = 255;

  // floor(255 x 65536 / C) for chroma C = 1..255 (entry 0 unused): turns a position within a
  // sixth of the hue circle into 1/255 steps with 16 fraction bits.
  std::array<int32_t, 256> reciprocal{};
  // min(L, 511 - L) for lightness sum L = 0..510: the largest chroma that keeps every channel in
  // 0..255 at that lightness.
  std::array<int16_t, 512> lightness_limit{};
  // K(c) = c x (256 + s) / 256 rounded, for every saturation s of the setter's range.
  std::array<std::array<int16_t, 256>, kHighestSaturation - kLowestSaturation + 1> chroma{};

  // The saturation curve for `saturation`, limited to -255..255.
  const std::array<int16_t, 256>& ChromaCurve(int32_t saturation) const;
};

// The process's tables, built on the first call (thread-safe static initialisation).
const HueSaturationTables& SharedHueSaturationTables();

// Hue shift in 1/1530 of a turn (255 per sixth) for a hue in degrees.
int32_t HueShiftForDegrees(int32_t degrees);

}  // namespace quorix::adjust
