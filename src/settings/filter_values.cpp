/*
 * Holds the 28 value rows in one constexpr array whose position is the identifier minus 1, which
 * is checked at compile time, and hands them out by identifier or all at once. The Bayer gains
 * under identifier 6 travel packed in one integer, which PackBayerGains and UnpackBayerGains
 * convert to and from the three record fields.
 */
#include "settings/filter_values.h"

#include <array>

namespace quorix {
namespace {

using K = FilterValueKind;
using F = FilterSettings;
using A = AnalogSettings;

// Filter rows are always kRange and point into FilterSettings; Analog rows take a kind and point
// into AnalogSettings.
constexpr FilterValueRow Filter(int32_t id, int32_t minimum, int32_t maximum,
                                RelaxedInt F::*field) {
  return {id, K::kRange, minimum, maximum, field, nullptr};
}
constexpr FilterValueRow Analog(int32_t id, K kind, int32_t minimum, int32_t maximum,
                                RelaxedInt A::*field) {
  return {id, kind, minimum, maximum, nullptr, field};
}

// Ranges are the sensor's and the kernels' limits: 10-bit analog gain, exposure lines 3 to 1070,
// Bayer gains in percent up to 4x, gray gains with 128 as unity.
constexpr std::array<FilterValueRow, kLastFilterValueId> kTable = {{
    Filter(1, -255, 255, &F::brightness),
    Filter(2, -127, 127, &F::contrast),
    Filter(3, -360, 360, &F::hue),
    Filter(4, -255, 255, &F::saturation),
    Filter(5, 0, 30, &F::sharpness),
    {6, K::kPackedBayer, 0, 0, nullptr, nullptr},
    Filter(7, 0, 400, &F::bayer_gain_red),
    Filter(8, 0, 400, &F::bayer_gain_green),
    Filter(9, 0, 400, &F::bayer_gain_blue),
    {10, K::kFlag, 0, 1, &F::bayer_gain_auto, nullptr},
    Filter(11, 0, 200, &F::gamma),
    Filter(12, 0, 3, &F::bayer_mode),
    Analog(13, K::kSensorGain, 0, 1023, &A::global_gain),
    Analog(14, K::kZeroOnly, 0, 0, &A::color_gain_r),
    Analog(15, K::kZeroOnly, 0, 0, &A::color_gain_g1),
    Analog(16, K::kZeroOnly, 0, 0, &A::color_gain_g2),
    Analog(17, K::kZeroOnly, 0, 0, &A::color_gain_b),
    Analog(18, K::kSensorExposure, 3, 1070, &A::exposure),
    Filter(19, 0, 2, &F::gray_mode),
    Filter(20, 0, 255, &F::gray_gain_r),
    Filter(21, 0, 255, &F::gray_gain_g1),
    Filter(22, 0, 255, &F::gray_gain_g2),
    Filter(23, 0, 255, &F::gray_gain_b),
    Filter(24, -255, 255, &F::gray_offset_r),
    Filter(25, -255, 255, &F::gray_offset_g1),
    Filter(26, -255, 255, &F::gray_offset_g2),
    Filter(27, -255, 255, &F::gray_offset_b),
    Filter(28, 0, 1, &F::gray_gain_auto_request),
}};

// A row placed out of order fails the static_assert below, because FindFilterValue indexes by
// identifier.
constexpr bool IdsMatchPositions() {
  for (size_t i = 0; i < kTable.size(); ++i) {
    if (kTable[i].id != static_cast<int32_t>(i) + kFirstFilterValueId) return false;
  }
  return true;
}
static_assert(IdsMatchPositions(), "the table is indexed by identifier");

}  // namespace

const FilterValueRow* FindFilterValue(int32_t id) {
  // Identifiers outside 1 to 28 give null; id 6 reads index 5, the packed Bayer row.
  if (id < kFirstFilterValueId || id > kLastFilterValueId) return nullptr;
  return &kTable[static_cast<size_t>(id - kFirstFilterValueId)];
}

std::span<const FilterValueRow> FilterValueTable() {
  return kTable;
}

int32_t PackBayerGains(const FilterSettings& filter) {
  // Gains 100, 100 and 100 pack as 100 + 25600 + 6553600 = 6579300; a gain of 400 keeps only its
  // low 8 bits, 144.
  return (filter.bayer_gain_red & 0xFF) | (filter.bayer_gain_green & 0xFF) << 8 |
         (filter.bayer_gain_blue & 0xFF) << 16;
}

void UnpackBayerGains(int32_t packed, FilterSettings& filter) {
  // Each byte is masked after its shift, so bits above 23 in `packed` are ignored.
  filter.bayer_gain_red = packed & 0xFF;
  filter.bayer_gain_green = (packed >> 8) & 0xFF;
  filter.bayer_gain_blue = (packed >> 16) & 0xFF;
}

}  // namespace quorix
