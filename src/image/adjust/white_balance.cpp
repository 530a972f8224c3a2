// Automatic white balance: Bayer gains that bring the red and blue means to the green mean.
#include <array>
#include <limits>

#include "image/adjust/adjust_kernels.h"
#include "image/adjust/sample_access.h"
#include "image/bayer_layout.h"
#include "image/kernels/demosaic.h"

namespace quorix {
namespace {

using adjust::LoadSample;
using adjust::ParamsAs;

// Per-colour arrays below are indexed by BayerColor.
constexpr int32_t kGreen = static_cast<int32_t>(BayerColor::kGreen);
constexpr int32_t kRed = static_cast<int32_t>(BayerColor::kRed);
constexpr int32_t kBlue = static_cast<int32_t>(BayerColor::kBlue);

// A gain in hundredths from a ratio of means. The cap of 400 is the caller's; this only keeps a
// huge ratio (a nearly black colour) from overflowing the integer.
int32_t GainFromRatio(double gain) {
  constexpr double kLargest = std::numeric_limits<int32_t>::max();
  return gain >= kLargest ? std::numeric_limits<int32_t>::max() : static_cast<int32_t>(gain);
}

template <typename Sample>
int32_t MeasureBalance(const KernelArgs& args) {
  const auto* p = ParamsAs<DemosaicParams>(args);
  auto* gains = static_cast<WhiteBalanceGains*>(args.extra);
  if (p == nullptr || gains == nullptr || !adjust::SourceHolds<Sample>(args, 1)) return 0;
  uint64_t sum[3] = {};
  uint64_t count[3] = {};
  for (int32_t row = 0; row < args.height(); ++row) {
    const uint8_t* src = args.SourceRow(row);
    // A row holds two colours, one on the even columns and one on the odd columns.
    const int32_t sites[2] = {static_cast<int32_t>(ColorSiteAt(p->bayer_mode, row, 0)),
                              static_cast<int32_t>(ColorSiteAt(p->bayer_mode, row, 1))};
    uint64_t row_sum[2] = {0, 0};
    for (int32_t x = 0; x < args.width(); ++x) {
      row_sum[x & 1] += static_cast<uint64_t>(LoadSample<Sample>(src));
      src += args.src_bytes_per_pixel;
    }
    const auto width = static_cast<uint64_t>(args.width());
    for (int32_t parity = 0; parity < 2; ++parity) {
      sum[sites[parity]] += row_sum[parity];
      count[sites[parity]] += (width + 1 - static_cast<uint64_t>(parity)) / 2;
    }
  }
  return WhiteBalanceFromSums(sum, count, gains);
}

}  // namespace

int32_t WhiteBalanceFromSums(const uint64_t (&sum)[3], const uint64_t (&count)[3],
                             WhiteBalanceGains* gains) {
  std::array<double, 3> mean{};
  for (int32_t site = 0; site < 3; ++site) {
    // A black frame or a missing colour gives no ratio: the previous gains stay.
    if (sum[site] == 0) return 0;
    mean[site] = static_cast<double>(sum[site]) / static_cast<double>(count[site]);
  }
  const double g = mean[kGreen];
  const double r = mean[kRed];
  const double b = mean[kBlue];
  // Evaluated in exactly this order so that the truncated gains are the same on every build;
  // mathematically red = 100 g / r and blue = 100 g / b.
  const double total = g + b + r;
  const double level = total / g / 3.0;
  gains->blue = GainFromRatio(total / b / 3.0 * 100.0 / level);
  gains->green = 100;
  gains->red = GainFromRatio(total / r / 3.0 * 100.0 / level);
  return 1;
}

int32_t MeasureWhiteBalance8(const KernelArgs& args) {
  return MeasureBalance<uint8_t>(args);
}
int32_t MeasureWhiteBalance16(const KernelArgs& args) {
  return MeasureBalance<uint16_t>(args);
}

}  // namespace quorix
