#include "image/kernels/demosaic.h"

#include <algorithm>
#include <cstddef>

#include "image/bayer_layout.h"
#include "image/kernels/sample_access.h"

namespace quorix {
namespace {

// Gain 100 becomes 128, and 128 x 16 (the sum of the interpolation weights) is 2^11, so a factor
// of 128 is unity after the final shift by 11. The clamp keeps wild gains from overflowing without
// changing any result: 2^24 already saturates every non-zero sum.
int64_t GainFactor(int32_t gain) {
  const double factor = static_cast<double>(gain) * 1.28;
  return static_cast<int64_t>(std::clamp(factor, 0.0, 16777216.0));
}

template <int kBytes>
struct SampleFormat;

template <>
struct SampleFormat<1> {
  static constexpr int64_t kMax = 255;
  static int64_t Load(const uint8_t* p) { return *p; }
  static void Store(uint8_t* p, int64_t v) { *p = static_cast<uint8_t>(v); }
};

template <>
struct SampleFormat<2> {
  static constexpr int64_t kMax = 1023;  // 10 significant bits
  static int64_t Load(const uint8_t* p) { return LoadSample16(p); }
  static void Store(uint8_t* p, int64_t v) { StoreSample16(p, static_cast<uint16_t>(v)); }
};

// The sites that feed the output pixel at (y, x): the 2 x 2 block whose lower-right site is
// (y, x) holds both greens; for red and for blue the site inside the block and, across the block
// centre, the sites two columns along (far_column), two rows along (far_row) and diagonal.
struct ColorSites {
  int32_t row, column, far_row, far_column;
};
struct BlockSites {
  int32_t green_row[2], green_column[2];
  ColorSites red, blue;
};

BlockSites FindBlockSites(int32_t mode, int32_t y, int32_t x) {
  BlockSites sites{};
  int greens = 0;
  for (int32_t r = y - 1; r <= y; ++r) {
    for (int32_t c = x - 1; c <= x; ++c) {
      // Upper sites pair with the row below the block, lower ones with the row above it.
      const ColorSites partners{r, c, r == y - 1 ? y + 1 : y - 2, c == x - 1 ? x + 1 : x - 2};
      switch (ColorSiteAt(mode, r, c)) {
        case BayerColor::kGreen:
          sites.green_row[greens] = r;
          sites.green_column[greens] = c;
          ++greens;
          break;
        case BayerColor::kRed:
          sites.red = partners;
          break;
        case BayerColor::kBlue:
          sites.blue = partners;
          break;
      }
    }
  }
  return sites;
}

// Bilinear interpolation at the block centre in sixteenths (weights 9, 3, 3, 1), scaled by the
// gain factor.
template <int kBytes, typename SampleAt>
int64_t Interpolate(const ColorSites& s, int64_t factor, SampleAt at) {
  const int64_t sum = 9 * at(s.row, s.column) + 3 * at(s.row, s.far_column) +
                      3 * at(s.far_row, s.column) + at(s.far_row, s.far_column);
  return std::min((factor * sum) >> 11, SampleFormat<kBytes>::kMax);
}

template <int kSourceBytes, typename SampleAt>
void WritePixel(uint8_t* out, const BlockSites& sites, int64_t red_factor, int64_t blue_factor,
                SampleAt at) {
  using Format = SampleFormat<kSourceBytes>;
  const int64_t green = std::min((at(sites.green_row[0], sites.green_column[0]) +
                                  at(sites.green_row[1], sites.green_column[1])) >>
                                     1,
                                 Format::kMax);
  Format::Store(out, Interpolate<kSourceBytes>(sites.blue, blue_factor, at));
  Format::Store(out + kSourceBytes, green);
  Format::Store(out + 2 * kSourceBytes, Interpolate<kSourceBytes>(sites.red, red_factor, at));
}

struct Setup {
  int32_t mode;
  int64_t red_factor, blue_factor;
};

Setup ReadSetup(const KernelArgs& args) {
  const auto* params = static_cast<const DemosaicParams*>(args.params);
  const DemosaicParams block = params != nullptr ? *params : DemosaicParams{};
  return {block.bayer_mode, GainFactor(block.gain_red), GainFactor(block.gain_blue)};
}

template <int kSourceBytes>
int32_t InnerReference(const KernelArgs& args) {
  const Setup setup = ReadSetup(args);
  const auto at = [&args](int32_t r, int32_t c) {
    return SampleFormat<kSourceBytes>::Load(args.SourceRow(r) +
                                            static_cast<ptrdiff_t>(c) * args.src_bytes_per_pixel);
  };
  for (int32_t y = 2; y < args.height() - 2; ++y) {
    uint8_t* out = args.DestinationRow(y);
    for (int32_t x = 2; x < args.width() - 2; ++x) {
      WritePixel<kSourceBytes>(out + static_cast<ptrdiff_t>(x) * args.dst_bytes_per_pixel,
                               FindBlockSites(setup.mode, y, x), setup.red_factor,
                               setup.blue_factor, at);
    }
  }
  return 1;
}

// A site index one or two places outside 0 .. count - 1 is replaced by the site four places
// further in, which carries the same colour. In pictures too small for that, two places further
// in; and in a single row or column, which has no second site of the colour, the nearest site.
int32_t SubstituteInside(int32_t index, int32_t count) {
  if (index >= 0 && index < count) return index;
  const int32_t inward = index < 0 ? 1 : -1;
  for (int32_t distance : {4, 2}) {
    const int32_t candidate = index + inward * distance;
    if (candidate >= 0 && candidate < count) return candidate;
  }
  return std::clamp(index, 0, count - 1);
}

template <int kSourceBytes>
int32_t Edge(const KernelArgs& args) {
  const Setup setup = ReadSetup(args);
  const int32_t width = args.width();
  const int32_t height = args.height();
  const auto at = [&args, width, height](int32_t r, int32_t c) {
    return SampleFormat<kSourceBytes>::Load(args.SourceRow(SubstituteInside(r, height)) +
                                            static_cast<ptrdiff_t>(SubstituteInside(c, width)) *
                                                args.src_bytes_per_pixel);
  };
  const auto strip = [&](int32_t first_row, int32_t last_row, int32_t first_column,
                         int32_t last_column) {
    first_row = std::max(first_row, 0);
    first_column = std::max(first_column, 0);
    last_row = std::min(last_row, height - 1);
    last_column = std::min(last_column, width - 1);
    for (int32_t y = first_row; y <= last_row; ++y) {
      uint8_t* out = args.DestinationRow(y);
      for (int32_t x = first_column; x <= last_column; ++x) {
        WritePixel<kSourceBytes>(out + static_cast<ptrdiff_t>(x) * args.dst_bytes_per_pixel,
                                 FindBlockSites(setup.mode, y, x), setup.red_factor,
                                 setup.blue_factor, at);
      }
    }
  };
  strip(0, 1, 0, width - 1);
  strip(height - 2, height - 1, 0, width - 1);
  strip(0, height - 1, 0, 1);
  strip(0, height - 1, width - 2, width - 1);
  return 1;
}

}  // namespace

bool PrepareFastDemosaic(const DemosaicParams& block, int32_t src_bytes_per_pixel,
                         int32_t dst_bytes_per_pixel, fast::DemosaicStep* step) {
  const bool words = src_bytes_per_pixel == 2;
  const bool known =
      words ? dst_bytes_per_pixel == 6 || dst_bytes_per_pixel == 8
            : src_bytes_per_pixel == 1 && (dst_bytes_per_pixel == 3 || dst_bytes_per_pixel == 4);
  const int64_t red = GainFactor(block.gain_red);
  const int64_t blue = GainFactor(block.gain_blue);
  if (!known || red > fast::kMaxDemosaicFactor || blue > fast::kMaxDemosaicFactor) return false;
  *step = {block.bayer_mode, static_cast<uint32_t>(red), static_cast<uint32_t>(blue)};
  return true;
}

int32_t DemosaicInner8(const KernelArgs& args) {
  return InnerReference<1>(args);
}
int32_t DemosaicInner16(const KernelArgs& args) {
  return InnerReference<2>(args);
}
int32_t DemosaicEdge8(const KernelArgs& args) {
  return Edge<1>(args);
}
int32_t DemosaicEdge16(const KernelArgs& args) {
  return Edge<2>(args);
}

}  // namespace quorix
