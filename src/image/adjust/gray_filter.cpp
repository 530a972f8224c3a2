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

int32_t SiteIndex(int32_t mode, int32_t row, int32_t column) {
  return static_cast<int32_t>(GraySiteAt(mode, row, column));
}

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

// One site's curve: offset + gain x v / 128 (128 = unity gain, the division truncating), within
// 0..limit. 64-bit products: measured gains are not bounded by the setter's range.
struct SiteCurve {
  int64_t gain, offset;
  int32_t Apply(int64_t v, int32_t limit) const {
    return static_cast<int32_t>(std::clamp<int64_t>(offset + gain * v / 128, 0, limit));
  }
};

template <typename Sample>
int32_t FilterMosaic(const KernelArgs& args, int32_t limit) {
  const auto* p = ParamsAs<GrayFilterParams>(args);
  if (p == nullptr || !adjust::BothHold<Sample>(args, 1)) return 0;
  std::array<SiteCurve, 4> curves{};
  curves[kSiteG1] = {p->gain_g1, p->offset_g1};
  curves[kSiteR] = {p->gain_r, p->offset_r};
  curves[kSiteB] = {p->gain_b, p->offset_b};
  curves[kSiteG2] = {p->gain_g2, p->offset_g2};
  // 8-bit samples go through a table per site, made from the same curve.
  std::array<std::array<uint8_t, 256>, 4> tables{};
  if constexpr (sizeof(Sample) == 1) {
    for (int32_t site = 0; site < 4; ++site) {
      for (int32_t v = 0; v < 256; ++v) {
        tables[site][v] = static_cast<uint8_t>(curves[site].Apply(v, limit));
      }
    }
  }
  for (int32_t row = 0; row < args.height(); ++row) {
    const uint8_t* src = args.SourceRow(row);
    uint8_t* dst = args.DestinationRow(row);
    // A row holds two sites, one on the even columns and one on the odd columns.
    const int32_t sites[2] = {SiteIndex(p->bayer_mode, row, 0), SiteIndex(p->bayer_mode, row, 1)};
    for (int32_t x = 0; x < args.width(); ++x) {
      const int32_t site = sites[x & 1];
      if constexpr (sizeof(Sample) == 1) {
        *dst = tables[site][*src];
      } else {
        StoreSample<Sample>(dst, curves[site].Apply(LoadSample<Sample>(src), limit));
      }
      src += args.src_bytes_per_pixel;
      dst += args.dst_bytes_per_pixel;
    }
  }
  return 1;
}

template <typename Sample>
int32_t MeasureSites(const KernelArgs& args, GrayFilterParams* p, int32_t limit) {
  if (!adjust::SourceHolds<Sample>(args, 1)) return 0;
  std::array<uint64_t, 4> sum{};
  std::array<uint64_t, 4> count{};
  for (int32_t row = 0; row < args.height(); ++row) {
    const uint8_t* src = args.SourceRow(row);
    const int32_t sites[2] = {SiteIndex(p->bayer_mode, row, 0), SiteIndex(p->bayer_mode, row, 1)};
    // Per row, one sum and count for the even and one for the odd columns.
    uint64_t row_sum[2] = {0, 0};
    uint64_t row_count[2] = {0, 0};
    for (int32_t x = 0; x < args.width(); ++x) {
      const int32_t v = LoadSample<Sample>(src);
      // Black and clipped samples say nothing about a site's sensitivity.
      const bool usable = v != 0 && v != limit;
      row_sum[x & 1] += usable ? static_cast<uint64_t>(v) : 0;
      row_count[x & 1] += usable ? 1 : 0;
      src += args.src_bytes_per_pixel;
    }
    for (int32_t parity = 0; parity < 2; ++parity) {
      sum[sites[parity]] += row_sum[parity];
      count[sites[parity]] += row_count[parity];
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
