// Contrast curves: a straight line through the middle of the range, steeper for positive values
// (clipping both ends) and flatter for negative ones.
#include <algorithm>
#include <vector>

#include "image/adjust/adjust_kernels.h"
#include "image/adjust/sample_access.h"
#include "image/adjust/tone_curves.h"

namespace quorix {
namespace {

using adjust::ApplyTable;
using adjust::ParamsAs;
using adjust::SignificantBits;

// Table over N sample values for contrast c scaled to the sample range (C = c x N / 256): 0 below
// C, N - 1 above N - C - 1, else N / (N - 2C) x (i - C) truncated. The setter's range -127..127
// keeps N - 2C positive.
template <typename Entry>
std::vector<Entry> ContrastCurve(int32_t contrast, int32_t bits) {
  const int32_t n = 1 << bits;
  const int32_t c = std::clamp(contrast, -127, 127) * (1 << (bits - 8));
  std::vector<Entry> table(static_cast<size_t>(n));
  const double slope = static_cast<double>(n) / (n - 2 * c);
  for (int32_t i = 0; i < n; ++i) {
    if (i < c) {
      table[i] = 0;
    } else if (i > n - c - 1) {
      table[i] = static_cast<Entry>(n - 1);
    } else {
      table[i] = static_cast<Entry>(slope * (i - c));
    }
  }
  return table;
}

template <typename Sample>
int32_t Contrast(const KernelArgs& args, int32_t channels) {
  const auto* p = ParamsAs<SingleValueParams>(args);
  if (p == nullptr || !adjust::BothHold<Sample>(args, channels)) return 0;
  const int32_t bits = sizeof(Sample) == 1 ? 8 : SignificantBits(p->sample_bits);
  const auto table = ContrastCurve<Sample>(p->value, bits);
  // Samples of N or more take the top entry.
  ApplyTable<Sample>(args, channels, table.data(), static_cast<int32_t>(table.size()));
  return 1;
}

}  // namespace

std::vector<int32_t> adjust::ContrastTable(int32_t contrast, int32_t bits) {
  return ContrastCurve<int32_t>(contrast, bits);
}

int32_t Contrast8(const KernelArgs& args) {
  return Contrast<uint8_t>(args, 1);
}
int32_t Contrast16(const KernelArgs& args) {
  return Contrast<uint16_t>(args, 1);
}
int32_t ContrastColor24(const KernelArgs& args) {
  return Contrast<uint8_t>(args, 3);
}
int32_t ContrastColor48(const KernelArgs& args) {
  return Contrast<uint16_t>(args, 3);
}

}  // namespace quorix
