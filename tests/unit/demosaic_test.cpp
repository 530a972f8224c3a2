/*
 * Checks the Bayer demosaic kernels and the site layout they rely on. ColorSiteAt and GraySiteAt
 * give the site at a row and column for each of four modes, and RemapBayerMode moves a mode when
 * the image is flipped or mirrored. The demosaic tests fill a Mosaic, run the interior kernel and
 * then the edge kernel through RunDemosaic into a 24/32 or 48/64 bpp buffer, and read pixels back
 * with PixelAt as blue, green, red. Results are checked against flat input, fixed colour layouts,
 * a bilinear model written separately in ModelPixel, and, byte for byte, the reference kernels
 * against each optimised path.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "image/bayer_layout.h"
#include "image/conversion_plan.h"
#include "image/fast/kernel_path.h"
#include "image/image_buffer.h"
#include "image/kernel_runner.h"
#include "image/kernels/demosaic.h"
#include "image/kernels/sample_access.h"

namespace quorix {
namespace {

// The layouts written out site by site, rows 0 and 1, columns 0 and 1 of each mode.
TEST(BayerLayout, ColourAndGrayFamiliesPlaceTheirSitesPerMode) {
  // Mode 1 is mode 0 moved by one row, mode 2 by one column and mode 3 by both; in every mode the
  // gray family puts r where the colour family puts B, and b where it puts R.
  const char* const colour[4][2] = {{"GB", "RG"}, {"RG", "GB"}, {"BG", "GR"}, {"GR", "BG"}};
  const char* const gray[4][2] = {{"gr", "bh"}, {"bh", "gr"}, {"rg", "hb"}, {"hb", "rg"}};
  const auto colour_letter = [](BayerColor c) {
    return c == BayerColor::kGreen ? 'G' : c == BayerColor::kRed ? 'R' : 'B';
  };
  // g = G1, h = G2.
  const auto gray_letter = [](GraySite s) { return "grbh"[static_cast<int>(s)]; };
  for (int32_t mode = 0; mode < 4; ++mode) {
    // Rows up to 3 and columns up to 4 check that only the low bit of each coordinate picks the
    // site, so the pattern repeats every two pixels.
    for (int32_t row = 0; row < 4; ++row) {
      for (int32_t column = 0; column < 5; ++column) {
        EXPECT_EQ(colour_letter(ColorSiteAt(mode, row, column)), colour[mode][row & 1][column & 1])
            << mode << " " << row << " " << column;
        EXPECT_EQ(gray_letter(GraySiteAt(mode, row, column)), gray[mode][row & 1][column & 1])
            << mode << " " << row << " " << column;
      }
    }
  }
}

TEST(BayerLayout, MirroringRemapsThePhase) {
  // Flipping toggles bit 0 of the mode, the row phase in the table above; mirroring toggles bit 1,
  // the column phase; both toggle both. For example mode 2 gives 3 flipped, 0 mirrored and 1 with
  // both.
  const int32_t flipped[4] = {1, 0, 3, 2};
  const int32_t mirrored[4] = {2, 3, 0, 1};
  const int32_t both[4] = {3, 2, 1, 0};
  for (int32_t mode = 0; mode < 4; ++mode) {
    EXPECT_EQ(RemapBayerMode(mode, false, false, 1360, 1024), mode);
    EXPECT_EQ(RemapBayerMode(mode, true, false, 1360, 1024), flipped[mode]);
    EXPECT_EQ(RemapBayerMode(mode, false, true, 1360, 1024), mirrored[mode]);
    EXPECT_EQ(RemapBayerMode(mode, true, true, 1360, 1024), both[mode]);
    // An odd count of rows or columns ends on a site of the first one's colour.
    EXPECT_EQ(RemapBayerMode(mode, true, true, 1359, 1023), mode);
  }
}

// An 8- or 16-bit mosaic in a raw buffer.
struct Mosaic {
  CImageBuffer raw;
  Mosaic(int32_t width, int32_t height, int32_t bits) {
    EXPECT_EQ(raw.Create(width, height, bits), 1);
  }
  void Set(int32_t row, int32_t column, int32_t value) {
    // Addresses a sample by row stride and bytes per pixel; a value above 255 or 65535 is cut down
    // by the cast before it is stored.
    uint8_t* p = raw.bits() + row * raw.stride() + column * raw.bytes_per_pixel();
    if (raw.bits_per_pixel() == 8) {
      *p = static_cast<uint8_t>(value);
    } else {
      StoreSample16(p, static_cast<uint16_t>(value));
    }
  }
  int32_t Get(int32_t row, int32_t column) const {
    const uint8_t* p = raw.bits() + row * raw.stride() + column * raw.bytes_per_pixel();
    return raw.bits_per_pixel() == 8 ? *p : LoadSample16(p);
  }
};

struct Pixel {
  // Fields follow the byte order of the colour buffer: blue first, then green, then red.
  int32_t blue, green, red;
  bool operator==(const Pixel&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Pixel& p) {
  return os << "(" << p.blue << ", " << p.green << ", " << p.red << ")";
}

Pixel PixelAt(const CImageBuffer& colour, int32_t row, int32_t column) {
  const uint8_t* p = colour.bits() + row * colour.stride() + column * colour.bytes_per_pixel();
  // 24 and 32 bpp buffers hold 8-bit channels, 48 and 64 bpp buffers 16-bit ones; a fourth
  // channel, where there is one, is not read.
  if (colour.bits_per_pixel() <= 32) return {p[0], p[1], p[2]};
  return {LoadSample16(p), LoadSample16(p + 2), LoadSample16(p + 4)};
}

// Runs the interior and then the edge kernel of the active path, as the conversion does.
void RunDemosaic(CImageBuffer& colour, CImageBuffer& raw, DemosaicParams params) {
  // The mosaic's depth picks the 8- or 16-bit kernel pair from the active plan, and both runs must
  // return 1.
  const bool wide = raw.bits_per_pixel() == 16;
  const PixelKernelSet& kernels = *ActiveConversionPlan().kernels;
  EXPECT_EQ(
      RunKernel(&colour, wide ? kernels.demosaic_inner16 : kernels.demosaic_inner8, &raw, &params),
      1);
  EXPECT_EQ(
      RunKernel(&colour, wide ? kernels.demosaic_edge16 : kernels.demosaic_edge8, &raw, &params),
      1);
}

struct Size {
  int32_t width, height;
};
// Sizes start below the 4 x 4 window and include odd widths and heights, so edge handling is
// tested where the window cannot fit.
const Size kSizes[] = {{1, 1}, {2, 1}, {1, 3}, {2, 2}, {3, 2},  {4, 4},
                       {5, 5}, {6, 5}, {7, 6}, {8, 8}, {13, 9}, {32, 6}};

TEST(Demosaic, UniformMosaicsStayUniformAtEverySizeAndMode) {
  for (const Size size : kSizes) {
    for (int32_t mode = 0; mode < 4; ++mode) {
      for (const int32_t bits : {8, 16}) {
        // With every gain at 100 a flat mosaic must come back unchanged: each red or blue sum has
        // weights totalling 16 and a factor of 128, and 16 x 128 >> 11 is 1.
        const int32_t value = bits == 8 ? 77 : 1023;
        Mosaic mosaic(size.width, size.height, bits);
        for (int32_t r = 0; r < size.height; ++r) {
          for (int32_t c = 0; c < size.width; ++c) mosaic.Set(r, c, value);
        }
        CImageBuffer colour;
        ASSERT_EQ(colour.Create(size.width, size.height, bits == 8 ? 24 : 48), 1);
        RunDemosaic(colour, mosaic.raw, {mode, 100, 100, 100});
        for (int32_t r = 0; r < size.height; ++r) {
          for (int32_t c = 0; c < size.width; ++c) {
            ASSERT_EQ(PixelAt(colour, r, c), (Pixel{value, value, value}))
                << size.width << "x" << size.height << " mode " << mode << " at " << r << "," << c;
          }
        }
      }
    }
  }
}

// Mode 0 layout (row 0: G B, row 1: R G) with red 100, green 50, blue 20.
void FillLayout(Mosaic& mosaic, int32_t width, int32_t height, int32_t red, int32_t green,
                int32_t blue) {
  for (int32_t r = 0; r < height; ++r) {
    for (int32_t c = 0; c < width; ++c) {
      // Colours are always placed as mode 0, so demosaicing with another mode reads each site as
      // the wrong colour.
      const BayerColor site = ColorSiteAt(0, r, c);
      mosaic.Set(r, c, site == BayerColor::kRed ? red : site == BayerColor::kGreen ? green : blue);
    }
  }
}

struct LayoutCase {
  int32_t bits, mode, gain_red, gain_green, gain_blue;
  int32_t red, green, blue;  // the mosaic's sites
  Pixel expected;
};

class DemosaicLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(DemosaicLayout, GivesTheSameColourInEveryPixel) {
  const LayoutCase c = GetParam();
  const int32_t width = 10, height = 7;
  Mosaic mosaic(width, height, c.bits);
  FillLayout(mosaic, width, height, c.red, c.green, c.blue);
  // 32 and 64 bpp: the fourth channel must survive untouched.
  CImageBuffer colour;
  ASSERT_EQ(colour.Create(width, height, c.bits == 8 ? 32 : 64), 1);
  // Every byte starts as 0xEE, so the last byte of each pixel shows whether a kernel wrote past
  // the three colours.
  std::memset(colour.bits(), 0xEE, colour.byte_count());
  RunDemosaic(colour, mosaic.raw, {c.mode, c.gain_red, c.gain_green, c.gain_blue});
  for (int32_t r = 0; r < height; ++r) {
    for (int32_t x = 0; x < width; ++x) {
      ASSERT_EQ(PixelAt(colour, r, x), c.expected) << r << "," << x;
      // Last byte of pixel x, which falls in the fourth sample at both 32 and 64 bpp.
      const uint8_t* fourth =
          colour.bits() + r * colour.stride() + (x + 1) * colour.bytes_per_pixel() - 1;
      ASSERT_EQ(*fourth, 0xEE);
    }
  }
}

// All mosaics use the mode 0 layout. Mode 1 reads it one row off, so its red and blue come from
// green sites (50) and its green averages a blue and a red site, (20 + 100) >> 1 = 60. Gain 200
// doubles red, and 400 is capped at 255. Blue gain 400 turns 60 into 240. A negative gain floors
// at 0 and a huge one saturates at 255. The 16-bit output caps at 1023 in every channel, green
// included.
INSTANTIATE_TEST_SUITE_P(
    Cases, DemosaicLayout,
    testing::Values(LayoutCase{8, 0, 100, 100, 100, 100, 50, 20, {20, 50, 100}},
                    LayoutCase{8, 1, 100, 100, 100, 100, 50, 20, {50, 60, 50}},
                    // Green gain is carried but never applied.
                    LayoutCase{8, 0, 100, 400, 100, 100, 50, 20, {20, 50, 100}},
                    LayoutCase{8, 0, 0, 100, 100, 100, 50, 20, {20, 50, 0}},
                    LayoutCase{8, 0, 100, 100, 0, 100, 50, 20, {0, 50, 100}},
                    LayoutCase{8, 0, 200, 100, 100, 100, 100, 100, {100, 100, 200}},
                    LayoutCase{8, 0, 200, 100, 100, 200, 200, 200, {200, 200, 255}},
                    LayoutCase{8, 0, 100, 100, 400, 100, 100, 60, {240, 100, 100}},
                    LayoutCase{8, 0, -50, 100, 1000000000, 100, 100, 100, {255, 100, 0}},
                    LayoutCase{16, 0, 100, 100, 100, 1000, 500, 200, {200, 500, 1000}},
                    LayoutCase{16, 1, 100, 100, 100, 1000, 500, 200, {500, 600, 500}},
                    LayoutCase{16, 0, 200, 100, 100, 1023, 1023, 1023, {1023, 1023, 1023}},
                    LayoutCase{16, 0, 100, 100, 100, 65535, 65535, 2, {2, 1023, 1023}}));

// Bilinear interpolation written the other way round: every site of the colour in the 4 x 4
// window around the block centre, weighted 3 near and 1 far along each axis; outside sites taken
// four places further in.
Pixel ModelPixel(const Mosaic& mosaic, int32_t width, int32_t height, int32_t mode, int32_t y,
                 int32_t x, int32_t red_factor, int32_t blue_factor, int32_t cap) {
  // A shift by four keeps the parity, so ColorSiteAt on the unshifted coordinates still names the
  // right colour; one shift is enough because every size used with this model is at least 5 wide
  // and high.
  const auto inside = [](int32_t i, int32_t n) { return i < 0 ? i + 4 : i >= n ? i - 4 : i; };
  int64_t red = 0, blue = 0, green = 0;
  for (int32_t r = y - 2; r <= y + 1; ++r) {
    for (int32_t c = x - 2; c <= x + 1; ++c) {
      // Rows and columns next to the centre weigh 3 and the outer ones 1; red and blue each meet
      // four sites, one near and one far on each axis, so their weights sum to 16.
      const int64_t weight = (r == y - 1 || r == y ? 3 : 1) * (c == x - 1 || c == x ? 3 : 1);
      const int64_t v = mosaic.Get(inside(r, height), inside(c, width));
      switch (ColorSiteAt(mode, r, c)) {
        case BayerColor::kRed:
          red += weight * v;
          break;
        case BayerColor::kBlue:
          blue += weight * v;
          break;
        case BayerColor::kGreen:
          // Only the two green sites of the central 2 x 2 block, the ones with weight 9, count
          // toward green; the shift below averages them.
          if (weight == 9) green += v;
          break;
      }
    }
  }
  // Gain 100 gives a factor of 128, and 16 x 128 = 2048 = 1 << 11, so gain 100 leaves a colour
  // unchanged and 200 doubles it; results are capped but not floored, since the gains used here
  // are never negative.
  return {static_cast<int32_t>(std::min<int64_t>((blue * blue_factor) >> 11, cap)),
          static_cast<int32_t>(std::min<int64_t>(green >> 1, cap)),
          static_cast<int32_t>(std::min<int64_t>((red * red_factor) >> 11, cap))};
}

TEST(Demosaic, MatchesTheBilinearModelOnRandomMosaics) {
  // The seed is fixed, so a failure repeats with the same mosaic and gains.
  std::mt19937 random(12345);
  const Size sizes[] = {{5, 5}, {8, 6}, {9, 7}, {16, 11}};
  for (const Size size : sizes) {
    for (int32_t mode = 0; mode < 4; ++mode) {
      for (const int32_t bits : {8, 16}) {
        const int32_t gain_red = static_cast<int32_t>(random() % 401);
        const int32_t gain_blue = static_cast<int32_t>(random() % 401);
        Mosaic mosaic(size.width, size.height, bits);
        for (int32_t r = 0; r < size.height; ++r) {
          for (int32_t c = 0; c < size.width; ++c) {
            // 16-bit samples reach 1099, above the 1023 cap, so the clamp is exercised.
            mosaic.Set(r, c, static_cast<int32_t>(random() % (bits == 8 ? 256 : 1100)));
          }
        }
        CImageBuffer colour;
        ASSERT_EQ(colour.Create(size.width, size.height, bits == 8 ? 24 : 48), 1);
        RunDemosaic(colour, mosaic.raw, {mode, gain_red, 100, gain_blue});
        for (int32_t y = 0; y < size.height; ++y) {
          for (int32_t x = 0; x < size.width; ++x) {
            ASSERT_EQ(PixelAt(colour, y, x),
                      ModelPixel(mosaic, size.width, size.height, mode, y, x,
                                 static_cast<int32_t>(gain_red * 1.28),
                                 static_cast<int32_t>(gain_blue * 1.28), bits == 8 ? 255 : 1023))
                << size.width << "x" << size.height << " mode " << mode << " bits " << bits
                << " at " << y << "," << x;
          }
        }
      }
    }
  }
}

// On every kernel path this machine has (image/fast/kernel_path.h), the rows wider than one
// piece of the optimised kernels included.
TEST(Demosaic, OptimisedKernelsMatchTheReferencesBitForBit) {
  KernelPath paths[3];
  // Fills up to three paths this machine can run and returns how many it filled.
  const int32_t path_count = SupportedKernelPaths(paths, 3);
  for (int32_t p = 0; p < path_count; ++p) {
    const PixelKernelSet& kernels = *PlanForPath(paths[p]).kernels;
    SCOPED_TRACE(KernelPathName(paths[p]));
    // Each path gets a new generator with the same seed, so every path is tested on the same
    // mosaics, gains and starting bytes.
    std::mt19937 random(99);
    const Size sizes[] = {{5, 5},   {6, 9},   {9, 8},    {31, 17}, {36, 8},
                          {64, 40}, {517, 7}, {533, 10}, {4101, 6}};
    for (const Size size : sizes) {
      for (int32_t mode = 0; mode < 4; ++mode) {
        for (const int32_t bits : {8, 16}) {
          for (const int32_t colour_bits : {bits == 8 ? 24 : 48, bits == 8 ? 32 : 64}) {
            Mosaic mosaic(size.width, size.height, bits);
            for (int32_t r = 0; r < size.height; ++r) {
              for (int32_t c = 0; c < size.width; ++c) {
                // The full 16-bit range is used here, unlike the model test, because only
                // agreement with the reference is checked.
                mosaic.Set(r, c, static_cast<int32_t>(random() % (bits == 8 ? 256 : 65536)));
              }
            }
            DemosaicParams params{mode, static_cast<int32_t>(random() % 401), 100,
                                  static_cast<int32_t>(random() % 401)};
            CImageBuffer fast, reference;
            ASSERT_EQ(fast.Create(size.width, size.height, colour_bits), 1);
            ASSERT_EQ(reference.Create(size.width, size.height, colour_bits), 1);
            // Whatever the buffers held before (a fourth sample must stay) is the same in both.
            for (size_t i = 0; i < fast.byte_count(); ++i) {
              fast.bits()[i] = reference.bits()[i] = static_cast<uint8_t>(random());
            }
            const bool wide = bits == 16;
            // Return codes are not checked on this path; only the output bytes decide the result.
            RunKernel(&fast, wide ? kernels.demosaic_inner16 : kernels.demosaic_inner8, &mosaic.raw,
                      &params);
            RunKernel(&fast, wide ? kernels.demosaic_edge16 : kernels.demosaic_edge8, &mosaic.raw,
                      &params);
            RunKernel(&reference, wide ? DemosaicInner16 : DemosaicInner8, &mosaic.raw, &params);
            RunKernel(&reference, wide ? DemosaicEdge16 : DemosaicEdge8, &mosaic.raw, &params);
            // The comparison covers all byte_count bytes, so a difference in a fourth sample fails
            // as surely as one in a colour.
            ASSERT_EQ(std::memcmp(fast.bits(), reference.bits(), fast.byte_count()), 0)
                << size.width << "x" << size.height << " mode " << mode << " bits " << bits;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace quorix
