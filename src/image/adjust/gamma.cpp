// Gamma curves, applied through a table of every sample value.
#include <algorithm>
#include <cmath>
#include <vector>

#include "image/adjust/adjust_kernels.h"
#include "image/adjust/sample_access.h"
#include "image/adjust/tone_curves.h"

namespace quorix {
namespace {

using adjust::ApplyTable;
using adjust::ParamsAs;
using adjust::SignificantBits;

// Gamma value 100 is exponent 1; above it every 10 steps add 1 (200 gives 11), below it the
// exponent is the value in hundredths (50 gives 0.5). Values below 0 count as 0.
double GammaExponent(int32_t gamma) {
  gamma = std::max(gamma, 0);
  return gamma > 100 ? (gamma - 100) / 10.0 + 1.0 : gamma / 100.0;
}

// 8-bit curve: (i / 255)^e x 255, truncated. An exponent of 0 gives 255 everywhere (0^0 = 1).
std::vector<uint8_t> Curve8(double e) {
  std::vector<uint8_t> table(256);
  for (int32_t i = 0; i < 256; ++i) {
    table[i] = static_cast<uint8_t>(std::pow(i / 255.0, e) * 255.0);
  }
  return table;
}

// 16-bit curve over N = 2^B entries: (i / N)^e x (N - 1), truncated. Note the division by N, not
// N - 1: the top code lands one or two steps below N - 1.
std::vector<uint16_t> Curve16(double e, int32_t sample_bits) {
  const int32_t n = 1 << SignificantBits(sample_bits);
  std::vector<uint16_t> table(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    table[i] = static_cast<uint16_t>(std::pow(static_cast<double>(i) / n, e) * (n - 1));
  }
  return table;
}

template <typename Sample>
int32_t Gamma(const KernelArgs& args, int32_t channels, bool limit_exponent) {
  const auto* p = ParamsAs<SingleValueParams>(args);
  if (p == nullptr || !adjust::BothHold<Sample>(args, channels)) return 0;
  double e = GammaExponent(p->value);
  if (limit_exponent) e = std::clamp(e, 0.001, 99.999);
  if constexpr (sizeof(Sample) == 1) {
    const auto table = Curve8(e);
    ApplyTable<uint8_t>(args, channels, table.data(), 256);
  } else {
    // Samples past the table (above 2^B - 1) take its last entry.
    const auto table = Curve16(e, p->sample_bits);
    ApplyTable<uint16_t>(args, channels, table.data(), static_cast<int32_t>(table.size()));
  }
  return 1;
}

}  // namespace

namespace adjust {

std::vector<int32_t> GammaTable8(int32_t gamma, bool limit_exponent) {
  double e = GammaExponent(gamma);
  if (limit_exponent) e = std::clamp(e, 0.001, 99.999);
  const auto curve = Curve8(e);
  return {curve.begin(), curve.end()};
}

std::vector<int32_t> GammaTable16(int32_t gamma, int32_t sample_bits) {
  const auto curve = Curve16(GammaExponent(gamma), sample_bits);
  return {curve.begin(), curve.end()};
}

}  // namespace adjust

int32_t Gamma8(const KernelArgs& args) {
  return Gamma<uint8_t>(args, 1, false);
}
int32_t Gamma16(const KernelArgs& args) {
  return Gamma<uint16_t>(args, 1, false);
}
// The 24-bit colour curve limits its exponent, so gamma 0 keeps black black there.
int32_t GammaColor24(const KernelArgs& args) {
  return Gamma<uint8_t>(args, 3, true);
}
int32_t GammaColor48(const KernelArgs& args) {
  return Gamma<uint16_t>(args, 3, false);
}

}  // namespace quorix
