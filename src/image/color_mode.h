// The colour-mode codes the camera keeps (0 to 5) and what each means for the pipeline.
#pragma once

#include <cstdint>

namespace quorix {

enum ColorMode : int32_t {
  kColorModeGray8 = 0,    // raw mosaic or gray, 1 byte
  kColorModeGray16 = 1,   // 10-bit samples in 16-bit words
  kColorModeColor24 = 2,  // blue, green, red bytes
  kColorModeColor32 = 3,  // blue, green, red and an unwritten fourth byte
  kColorModeColor48 = 4,  // 10-bit blue, green, red in 16-bit words
  kColorModeColor64 = 5,  // the same and an unwritten fourth word
};

constexpr bool IsValidColorMode(int32_t mode) {
  return mode >= 0 && mode <= 5;
}

// Bits per pixel of each mode's finished image, by code.
inline constexpr int32_t kColorModeBits[6] = {8, 16, 24, 32, 48, 64};

// Bits per pixel of the finished image; 0 for an unknown code.
constexpr int32_t ColorModeBitsPerPixel(int32_t mode) {
  return IsValidColorMode(mode) ? kColorModeBits[mode] : 0;
}

// The code for a bit depth of 8, 16, 24, 32, 48 or 64; -1 for any other depth.
constexpr int32_t ColorModeForDepth(int32_t bits_per_pixel) {
  for (int32_t mode = 0; mode < 6; ++mode) {
    if (kColorModeBits[mode] == bits_per_pixel) return mode;
  }
  return -1;
}

// Significant bits that the camera reports for a mode (10-bit samples); -1 for an unknown code.
constexpr int32_t ColorModeSignificantBits(int32_t mode) {
  constexpr int32_t kSignificant[6] = {8, 10, 24, 32, 42, 58};
  return IsValidColorMode(mode) ? kSignificant[mode] : -1;
}

// Modes 1, 4 and 5 take the sensor's 10-bit samples as 16-bit words; the others take bytes.
constexpr bool ColorModeUsesWordSamples(int32_t mode) {
  return mode == kColorModeGray16 || mode == kColorModeColor48 || mode == kColorModeColor64;
}

}  // namespace quorix
