// Gray filter on the raw mosaic and the measurement of gray gains that level its four sites.
#include <algorithm>
#include <array>

#include "image/adjust/adjust_kernels.h"
#include "image/adjust/sample_access.h"
#include "image/bayer_layout.h"

namespace quorix {
namespace {

using adjust::LoadSample;
using adjust::ParamsAs;
using adjust::StoreSample;

// Per-site arrays below are indexed by GraySite: G1, R, B, G2.
constexpr int32_t kSiteG1 = static_cast<int32_t>(GraySite::kG1);
constexpr int32_t kSiteR = static_cast<int32_t>(GraySite::kR);
constexpr int32_t kSiteB = static_cast<int32_t>(GraySite::kB);
constexpr int32_t kSiteG2 = static_cast<int32_t>(GraySite::kG2);

// The gray family's own sample limit: the top code of 10-, 12- and 14-bit sensors, else 16 bits.
int32_t GrayLimit16(int32_t sample_bits) {
  switch (sample_bits) {
    case 10:
      return 1023;
    case 12:
      return 4095;
    case 14:
      return 16383;
    default:
      return 65535;
  }
}

template <typename Sample>
int32_t FilterMosaic(const KernelArgs& args, int32_t limit) {
  const auto* p = ParamsAs<GrayFilterParams>(args);
  if (p == nullptr) return 0;
  // 64-bit products: measured gains are not bounded by the setter's range.
  const std::array<int64_t, 4> gain{p->gain_g1, p->gain_r, p->gain_b, p->gain_g2};
  const std::array<int64_t, 4> offset{p->offset_g1, p->offset_r, p->offset_b, p->offset_g2};
  for (int32_t row = 0; row < args.height(); ++row) {
    const uint8_t* src = args.SourceRow(row);
    uint8_t* dst = args.DestinationRow(row);
    for (int32_t x = 0; x < args.width(); ++x) {
      const auto site = static_cast<int32_t>(GraySiteAt(p->bayer_mode, row, x));
      const int64_t v = LoadSample<Sample>(src);
      const int64_t filtered = offset[site] + gain[site] * v / 128;  // 128 = unity gain
      StoreSample<Sample>(dst, static_cast<int32_t>(std::clamp<int64_t>(filtered, 0, limit)));
      src += args.src_bytes_per_pixel;
      dst += args.dst_bytes_per_pixel;
    }
  }
  return 1;
}

template <typename Sample>
int32_t MeasureSites(const KernelArgs& args, GrayFilterParams* p, int32_t limit) {
  std::array<uint64_t, 4> sum{};
  std::array<uint64_t, 4> count{};
  for (int32_t row = 0; row < args.height(); ++row) {
    const uint8_t* src = args.SourceRow(row);
    for (int32_t x = 0; x < args.width(); ++x) {
      const int32_t v = LoadSample<Sample>(src);
      // Black and clipped samples say nothing about a site's sensitivity.
      if (v != 0 && v != limit) {
        const auto site = static_cast<int32_t>(GraySiteAt(p->bayer_mode, row, x));
        sum[site] += static_cast<uint64_t>(v);
        ++count[site];
      }
      src += args.src_bytes_per_pixel;
    }
  }
  std::array<double, 4> mean{};
  for (int32_t site = 0; site < 4; ++site) {
    if (count[site] == 0) return 0;
    mean[site] = static_cast<double>(sum[site]) / static_cast<double>(count[site]);
  }
  const double highest = *std::max_element(mean.begin(), mean.end());
  // Every mean is at least 1, so the gains stay below limit x 128.
  const auto level = [&](int32_t site) {
    return static_cast<int32_t>(highest / mean[site] * 128.0);
  };
  p->gain_g1 = level(kSiteG1);
  p->gain_r = level(kSiteR);
  p->gain_b = level(kSiteB);
  p->gain_g2 = level(kSiteG2);
  return 1;
}

}  // namespace

int32_t GrayFilter8(const KernelArgs& args) {
  return FilterMosaic<uint8_t>(args, 255);
}

int32_t GrayFilter16(const KernelArgs& args) {
  const auto* p = ParamsAs<GrayFilterParams>(args);
  if (p == nullptr) return 0;
  return FilterMosaic<uint16_t>(args, GrayLimit16(p->sample_bits));
}

int32_t MeasureGrayGains(const KernelArgs& args) {
  auto* p = static_cast<GrayFilterParams*>(args.params);
  if (p == nullptr) return 0;
  if (args.src_bytes_per_pixel == 1) return MeasureSites<uint8_t>(args, p, 255);
  return MeasureSites<uint16_t>(args, p, GrayLimit16(p->sample_bits));
}

}  // namespace quorix
