// Which colour each site of the sensor's Bayer mosaic carries. The Bayer mode (0 to 3) is a phase:
// bit 0 shifts the layout by one row, bit 1 by one column. Sites are told by the parity of their
// row and column within the picture, so every row of an odd-width picture gets the same layout.
#pragma once

#include <cstdint>

namespace quorix {

// Colours as the demosaic and the white-balance measurement read them.
enum class BayerColor : uint8_t { kGreen, kRed, kBlue };

// Sites as the gray filter and the gray-gain measurement name them. These two families disagree:
// the site the colour family calls blue carries the gray family's R gain, and the other way round.
enum class GraySite : uint8_t { kG1, kR, kB, kG2 };

// Row parity (0 or 1) of a Bayer mode and column parity of a Bayer mode.
constexpr int32_t BayerRowPhase(int32_t mode) {
  return mode & 1;
}
constexpr int32_t BayerColumnPhase(int32_t mode) {
  return (mode >> 1) & 1;
}

// Mode 0 puts G B on row 0 and R G on row 1.
constexpr BayerColor ColorSiteAt(int32_t mode, int32_t row, int32_t column) {
  constexpr BayerColor kMode0[2][2] = {{BayerColor::kGreen, BayerColor::kBlue},
                                       {BayerColor::kRed, BayerColor::kGreen}};
  return kMode0[(row + BayerRowPhase(mode)) & 1][(column + BayerColumnPhase(mode)) & 1];
}

// Mode 0 puts G1 R on row 0 and B G2 on row 1.
constexpr GraySite GraySiteAt(int32_t mode, int32_t row, int32_t column) {
  constexpr GraySite kMode0[2][2] = {{GraySite::kG1, GraySite::kR}, {GraySite::kB, GraySite::kG2}};
  return kMode0[(row + BayerRowPhase(mode)) & 1][(column + BayerColumnPhase(mode)) & 1];
}

// The layout after software mirroring of a width x height frame. Flipping moves the last row to
// row 0, so the row phase changes by the parity of height - 1 (one row for every even height);
// mirroring does the same for columns.
constexpr int32_t RemapBayerMode(int32_t mode, bool flipped_vertically, bool mirrored_horizontally,
                                 int32_t width, int32_t height) {
  int32_t phase = mode & 3;
  if (flipped_vertically && (height & 1) == 0) phase ^= 1;
  if (mirrored_horizontally && (width & 1) == 0) phase ^= 2;
  return phase;
}

}  // namespace quorix
