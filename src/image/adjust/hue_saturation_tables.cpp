#include "image/adjust/hue_saturation_tables.h"

#include <algorithm>
#include <memory>

namespace quorix::adjust {
namespace {

std::unique_ptr<HueSaturationTables> BuildTables() {
  auto t = std::make_unique<HueSaturationTables>();
  for (int32_t c = 1; c < 256; ++c) t->reciprocal[c] = 16711680 / c;
  for (int32_t l = 0; l < 512; ++l)
    t->lightness_limit[l] = static_cast<int16_t>(std::min(l, 511 - l));
  for (int32_t s = HueSaturationTables::kLowestSaturation;
       s <= HueSaturationTables::kHighestSaturation; ++s) {
    auto& curve = t->chroma[static_cast<size_t>(s - HueSaturationTables::kLowestSaturation)];
    for (int32_t c = 0; c < 256; ++c) {
      curve[c] = static_cast<int16_t>(((s + 256) * 256 * c + 32768) >> 16);
    }
  }
  return t;
}

}  // namespace

const std::array<int16_t, 256>& HueSaturationTables::ChromaCurve(int32_t saturation) const {
  const int32_t s = std::clamp(saturation, kLowestSaturation, kHighestSaturation);
  return chroma[static_cast<size_t>(s - kLowestSaturation)];
}

const HueSaturationTables& SharedHueSaturationTables() {
  // Built once by whichever thread comes first; the others wait for it, then only read.
  static const std::unique_ptr<HueSaturationTables> tables = BuildTables();
  return *tables;
}

int32_t HueShiftForDegrees(int32_t degrees) {
  // l: the hue in 1/65536 of a turn; P: in 1/1536 of a turn (256 per sixth).
  const int64_t l = (static_cast<int64_t>(degrees) * 65536 / 360) & 0xFFFF;
  const int32_t p = static_cast<int32_t>((6 * l) >> 8);
  // The nearest third of a turn k (510 steps of the result each) and the signed rest o.
  int32_t o = p % 512;
  if (o >= 256) o -= 512;
  const int32_t k = ((p + 256) >> 9) % 3;
  int32_t shift = o + 510 * k;
  if (shift < 0) shift += 1530;
  if (shift > 1529) shift -= 1530;
  return shift;
}

}  // namespace quorix::adjust
