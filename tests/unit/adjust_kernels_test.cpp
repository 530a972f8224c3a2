#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <thread>
#include <utility>
#include <vector>

#include "image/adjust/adjust_kernels.h"
#include "image/image_buffer.h"
#include "image/kernel_runner.h"
#include "image/kernels/demosaic.h"
#include "image_test_frames.h"

namespace quorix {
namespace {

using testing_frames::Fill;
using testing_frames::Get;
using testing_frames::Set;

// A buffer made at construction, zero-filled.
class TestImage : public CImageBuffer {
 public:
  TestImage(int32_t width, int32_t height, int32_t bits_per_pixel) {
    EXPECT_EQ(Create(width, height, bits_per_pixel), 1);
  }
};

int32_t RunInPlace(CImageBuffer& b, PixelKernel kernel, void* params, void* extra = nullptr) {
  return RunKernel(&b, kernel, &b, params, extra);
}

// ---- gray filter ----

struct GrayFilterCase {
  const char* name;
  int32_t bits_per_pixel, sample_bits, gain, offset, in, out;
};

TEST(GrayFilter, GainAndOffsetOnEverySite) {
  const GrayFilterCase cases[] = {
      {"unity keeps 8-bit", 8, 8, 128, 0, 173, 173},
      {"offset clips at 0", 8, 8, 128, -10, 5, 0},
      {"gain clips at 255", 8, 8, 255, 0, 200, 255},
      {"gain truncates", 8, 8, 100, 3, 101, 3 + 100 * 101 / 128},
      {"unity keeps 10-bit", 16, 10, 128, 0, 1000, 1000},
      {"gain clips at 1023", 16, 10, 255, 0, 1000, 1023},
      {"12-bit limit", 16, 12, 255, 0, 3000, 4095},
      {"other bit counts use 16 bits", 16, 16, 256, 0, 30000, 60000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestImage b(6, 4, c.bits_per_pixel);
    Fill(b, [&](int32_t, int32_t) { return c.in; });
    GrayFilterParams p{0,        c.gain,   c.gain,   c.gain,   c.gain,
                       c.offset, c.offset, c.offset, c.offset, c.sample_bits};
    ASSERT_EQ(RunInPlace(b, c.bits_per_pixel == 8 ? GrayFilter8 : GrayFilter16, &p), 1);
    for (int32_t row = 0; row < 4; ++row) {
      for (int32_t column = 0; column < 6; ++column) EXPECT_EQ(Get(b, row, column), c.out);
    }
  }
}

// Gain R = 0 blanks exactly the gray family's R sites: for Bayer phase 0 even memory rows at odd
// columns, which the colour family calls blue. Odd widths keep each column's site on every row.
TEST(GrayFilter, RedGainActsOnTheGrayFamilyRedSite) {
  struct Case {
    int32_t phase, red_row_parity, red_column_parity;
  };
  const Case cases[] = {{0, 0, 1}, {1, 1, 1}, {2, 0, 0}, {3, 1, 0}};
  for (const int32_t width : {6, 5}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << "phase " << c.phase << " width " << width);
      TestImage b(width, 4, 8);
      Fill(b, [](int32_t row, int32_t column) { return 10 + row * 10 + column; });
      GrayFilterParams p;
      p.bayer_mode = c.phase;
      p.gain_r = 0;
      ASSERT_EQ(RunInPlace(b, GrayFilter8, &p), 1);
      for (int32_t row = 0; row < 4; ++row) {
        for (int32_t column = 0; column < width; ++column) {
          const bool red = row % 2 == c.red_row_parity && column % 2 == c.red_column_parity;
          EXPECT_EQ(Get(b, row, column), red ? 0 : 10 + row * 10 + column) << row << "," << column;
        }
      }
    }
  }
}

// Every sample value at every site, with gains beyond the setter's range as measurements give them.
TEST(GrayFilter, EveryValueFollowsTheSiteCurve) {
  const struct {
    int32_t gain, offset;
  } curves[] = {{128, 0}, {0, 17}, {77, -3}, {255, 200}, {4000, -255}, {131, 255}};
  for (const int32_t bpp : {8, 16}) {
    const int32_t limit = bpp == 8 ? 255 : 1023;
    const int32_t values = bpp == 8 ? 256 : 1100;  // 10-bit frames may carry wild samples
    for (const auto& c : curves) {
      SCOPED_TRACE(testing::Message() << bpp << " bpp gain " << c.gain << " offset " << c.offset);
      TestImage b(values, 2, bpp);
      Fill(b, [](int32_t, int32_t column) { return column; });
      // Only the R site (row 0, odd columns, Bayer mode 0) takes the curve.
      GrayFilterParams p{0, c.gain, 128, 128, 128, c.offset, 0, 0, 0, bpp == 8 ? 8 : 10};
      ASSERT_EQ(RunInPlace(b, bpp == 8 ? GrayFilter8 : GrayFilter16, &p), 1);
      for (int32_t v = 0; v < values; ++v) {
        const int64_t curve = c.offset + int64_t{c.gain} * v / 128;
        const int32_t unity = std::min(v, limit);
        const int32_t expected =
            v % 2 == 1 ? static_cast<int32_t>(std::clamp<int64_t>(curve, 0, limit)) : unity;
        ASSERT_EQ(Get(b, 0, v), expected) << v;
        ASSERT_EQ(Get(b, 1, v), unity) << v;  // B and G2 sites at unity
      }
    }
  }
}

// ---- gray gains measurement ----

// Bayer phase 0, gray family: row 0 "G1 R", row 1 "B G2".
void FillGraySites(CImageBuffer& b, int32_t g1, int32_t r, int32_t blue, int32_t g2) {
  Fill(b, [&](int32_t row, int32_t column) {
    if (row % 2 == 0) return column % 2 == 0 ? g1 : r;
    return column % 2 == 0 ? blue : g2;
  });
}

TEST(MeasureGrayGains, LevelsTheSitesToTheBrightest) {
  for (const int32_t bpp : {8, 16}) {
    SCOPED_TRACE(bpp);
    TestImage b(8, 6, bpp);
    FillGraySites(b, 100, 50, 100, 100);
    GrayFilterParams p{0, 1, 2, 3, 4, -5, 6, -7, 8, bpp == 8 ? 8 : 10};
    ASSERT_EQ(RunInPlace(b, MeasureGrayGains, &p), 1);
    EXPECT_EQ(p.gain_r, 256);
    EXPECT_EQ(p.gain_g1, 128);
    EXPECT_EQ(p.gain_g2, 128);
    EXPECT_EQ(p.gain_b, 128);
    EXPECT_EQ(p.offset_r, -5);  // offsets are left alone
    EXPECT_EQ(p.offset_g1, 6);
    EXPECT_EQ(p.offset_g2, -7);
    EXPECT_EQ(p.offset_b, 8);
  }
}

TEST(MeasureGrayGains, IgnoresBlackAndClippedSamples) {
  // R sites alternate 0 and the limit: no usable sample, nothing changes.
  for (const int32_t bpp : {8, 16}) {
    SCOPED_TRACE(bpp);
    const int32_t limit = bpp == 8 ? 255 : 1023;
    TestImage b(8, 6, bpp);
    FillGraySites(b, 100, 0, 100, 100);
    for (int32_t row = 0; row < 6; row += 2) Set(b, row, 3, 0, limit);
    GrayFilterParams p{0, 1, 2, 3, 4, 0, 0, 0, 0, bpp == 8 ? 8 : 10};
    const GrayFilterParams before = p;
    EXPECT_EQ(RunInPlace(b, MeasureGrayGains, &p), 0);
    EXPECT_EQ(p.gain_r, before.gain_r);
    EXPECT_EQ(p.gain_g1, before.gain_g1);

    // One usable R sample among zeros and clipped ones decides the R mean alone.
    Set(b, 0, 1, 0, 25);
    ASSERT_EQ(RunInPlace(b, MeasureGrayGains, &p), 1);
    EXPECT_EQ(p.gain_r, 512);
    EXPECT_EQ(p.gain_g1, 128);
  }
}

// ---- white balance ----

TEST(MeasureWhiteBalance, GainsBringRedAndBlueToGreen) {
  // Colour family, Bayer phase 0: row 0 "G B", row 1 "R G"; an odd width counts its sites right.
  for (const auto& [bpp, width] : {std::pair{8, 8}, std::pair{16, 8}, std::pair{8, 7}}) {
    SCOPED_TRACE(testing::Message() << bpp << " bpp, width " << width);
    TestImage b(width, 6, bpp);
    Fill(b, [](int32_t row, int32_t column) {
      if (row % 2 == 0) return column % 2 == 0 ? 100 : 200;
      return column % 2 == 0 ? 50 : 100;
    });
    DemosaicParams p;
    WhiteBalanceGains g{1, 2, 3};
    ASSERT_EQ(RunInPlace(b, bpp == 8 ? MeasureWhiteBalance8 : MeasureWhiteBalance16, &p, &g), 1);
    EXPECT_EQ(g.red, 200);
    EXPECT_EQ(g.green, 100);
    EXPECT_EQ(g.blue, 50);

    p.bayer_mode = 3;  // row 0 "G R", row 1 "B G": red 200, blue 50
    ASSERT_EQ(RunInPlace(b, bpp == 8 ? MeasureWhiteBalance8 : MeasureWhiteBalance16, &p, &g), 1);
    EXPECT_EQ(g.red, 50);
    EXPECT_EQ(g.blue, 200);
  }
}

TEST(MeasureWhiteBalance, MissingColourKeepsThePreviousGains) {
  TestImage b(8, 6, 8);
  Fill(b, [](int32_t row, int32_t column) { return row % 2 == 1 && column % 2 == 0 ? 0 : 90; });
  DemosaicParams p;
  WhiteBalanceGains g{123, 100, 321};
  EXPECT_EQ(RunInPlace(b, MeasureWhiteBalance8, &p, &g), 0);  // red mean 0
  EXPECT_EQ(g.blue, 123);
  EXPECT_EQ(g.red, 321);
  TestImage black(8, 6, 16);
  EXPECT_EQ(RunInPlace(black, MeasureWhiteBalance16, &p, &g), 0);
  EXPECT_EQ(g.blue, 123);
  EXPECT_EQ(g.red, 321);
}

// ---- window mean ----

TEST(MeasureMean, TruncatedMeanOnTheEightBitScale) {
  TestImage b8(4, 2, 8);
  Fill(b8, [](int32_t row, int32_t column) { return row * 4 + column; });  // 0..7, mean 3.5
  EXPECT_EQ(RunInPlace(b8, MeasureMean8, nullptr), 3);
  TestImage b16(2, 1, 16);
  Set(b16, 0, 0, 0, 1023);  // 255
  Set(b16, 0, 1, 0, 1024);  // 256 keeps its low byte: 0
  EXPECT_EQ(RunInPlace(b16, MeasureMean16, nullptr), 127);
}

// ---- hue and saturation ----

struct HueCase {
  int32_t hue, saturation;
  std::array<int32_t, 3> in, out;  // blue, green, red
};

TEST(HueSaturation, TurnsAndScalesColours) {
  const HueCase cases[] = {
      {120, 0, {0, 0, 255}, {0, 255, 2}},       // red turns to green
      {-120, 0, {0, 0, 255}, {255, 0, 0}},      // and the other way to blue
      {0, 0, {40, 90, 200}, {40, 90, 200}},     // neutral keeps the pixel
      {0, 0, {77, 77, 77}, {77, 77, 77}},       // gray stays gray
      {0, -255, {0, 0, 255}, {127, 127, 128}},  // no saturation: nearly gray, same lightness
      {90, 0, {128, 128, 128}, {128, 128, 128}},
  };
  for (const int32_t bpp : {24, 32, 48, 64}) {
    const int32_t shift = bpp >= 48 ? 2 : 0;
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << bpp << " bpp hue " << c.hue << " sat " << c.saturation);
      TestImage b(3, 2, bpp);
      for (int32_t ch = 0; ch < 3; ++ch) {
        Fill(
            b, [&](int32_t, int32_t) { return c.in[ch] << shift; }, ch);
      }
      HueSaturationParams p{c.hue, 0, c.saturation, 10};
      ASSERT_EQ(RunInPlace(b, bpp >= 48 ? HueSaturation48 : HueSaturation24, &p), 1);
      for (int32_t ch = 0; ch < 3; ++ch) EXPECT_EQ(Get(b, 1, 2, ch), c.out[ch] << shift) << ch;
    }
  }
}

TEST(HueSaturation, NeutralSettingKeepsEveryColourWithinRounding) {
  TestImage b(256, 64, 24);
  const auto value = [](int32_t row, int32_t column, int32_t ch) {
    return (column * (ch + 3) + row * (7 - ch) * 5) & 255;
  };
  for (int32_t ch = 0; ch < 3; ++ch) {
    Fill(
        b, [&](int32_t row, int32_t column) { return value(row, column, ch); }, ch);
  }
  HueSaturationParams p{0, 0, 0, 10};
  ASSERT_EQ(RunInPlace(b, HueSaturation24, &p), 1);
  for (int32_t row = 0; row < 64; ++row) {
    for (int32_t column = 0; column < 256; ++column) {
      for (int32_t ch = 0; ch < 3; ++ch) {
        ASSERT_NEAR(Get(b, row, column, ch), value(row, column, ch), 1) << row << "," << column;
      }
    }
  }
}

// Two cameras converting at once with different saturations share the process's tables; each
// must get exactly what it gets alone (ThreadSanitizer watches the sharing).
TEST(HueSaturation, TwoCamerasAtOnceGetTheirOwnResults) {
  const auto fill_frame = [](CImageBuffer& b) {
    for (int32_t ch = 0; ch < 3; ++ch) {
      Fill(
          b, [&](int32_t row, int32_t column) { return (row * 5 + column * (ch + 1) * 3) & 255; },
          ch);
    }
  };
  const auto convert = [&](HueSaturationParams p, int32_t rounds) {
    std::vector<uint8_t> result;
    for (int32_t i = 0; i < rounds; ++i) {
      TestImage frame(64, 48, 24);
      fill_frame(frame);
      RunInPlace(frame, HueSaturation24, &p);
      result.assign(frame.bits(), frame.bits() + frame.byte_count());
    }
    return result;
  };
  const HueSaturationParams first{60, 0, 200, 10};
  const HueSaturationParams second{-30, 0, -100, 10};
  const auto expected_first = convert(first, 1);
  const auto expected_second = convert(second, 1);
  std::vector<uint8_t> got_first, got_second;
  std::thread a([&] { got_first = convert(first, 20); });
  std::thread b([&] { got_second = convert(second, 20); });
  a.join();
  b.join();
  EXPECT_EQ(got_first, expected_first);
  EXPECT_EQ(got_second, expected_second);
  EXPECT_NE(expected_first, expected_second);
}

// ---- curves: gamma, contrast, brightness ----

struct CurveCase {
  const char* name;
  PixelKernel kernel;
  int32_t bits_per_pixel, value, in, out;
};

class Curves : public testing::TestWithParam<CurveCase> {};

TEST_P(Curves, MapSampleAsTheCurveSays) {
  const CurveCase c = GetParam();
  TestImage b(5, 3, c.bits_per_pixel);
  const int32_t channels = c.bits_per_pixel == 8 || c.bits_per_pixel == 16 ? 1 : 3;
  for (int32_t ch = 0; ch < channels; ++ch)
    Fill(
        b, [&](int32_t, int32_t) { return c.in; }, ch);
  SingleValueParams p{c.value, 10};
  ASSERT_EQ(RunInPlace(b, c.kernel, &p), 1);
  for (int32_t ch = 0; ch < channels; ++ch) {
    EXPECT_EQ(Get(b, 0, 0, ch), c.out);
    EXPECT_EQ(Get(b, 2, 4, ch), c.out);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Adjust, Curves,
    testing::Values(
        CurveCase{"gamma200_128", Gamma8, 8, 200, 128, 0},
        CurveCase{"gamma200_255", Gamma8, 8, 200, 255, 255},
        CurveCase{"gamma50_64", Gamma8, 8, 50, 64, 127},  // sqrt(64/255) x 255 = 127.7
        CurveCase{"gamma110_128", GammaColor24, 24, 110, 128, 64},
        CurveCase{"gamma0_all_top", Gamma8, 8, 0, 0, 255},
        CurveCase{"gamma0_color24_keeps_black", GammaColor24, 24, 0, 0, 0},
        CurveCase{"gamma0_color24_1", GammaColor24, 32, 0, 1, 253},
        CurveCase{"gamma0_16_all_top", Gamma16, 16, 0, 0, 1023},
        CurveCase{"gamma0_color48_all_top", GammaColor48, 48, 0, 5, 1023},
        CurveCase{"gamma100_16_top_divides_by_N", Gamma16, 16, 100, 1023, 1022},
        CurveCase{"gamma110_16_512", Gamma16, 16, 110, 512, 255},  // 0.5^2 x 1023 = 255.75
        CurveCase{"gamma_16_over_range_reads_top", GammaColor48, 64, 100, 4000, 1022},
        CurveCase{"contrast127_127", Contrast8, 8, 127, 127, 0},
        CurveCase{"contrast127_128", Contrast8, 8, 127, 128, 128},
        CurveCase{"contrast127_129", ContrastColor24, 24, 127, 129, 255},
        CurveCase{"contrast-127_0", Contrast8, 8, -127, 0, 63},
        CurveCase{"contrast-127_255", ContrastColor24, 32, -127, 255, 191},
        CurveCase{"contrast20_100", Contrast8, 8, 20, 100, 94},  // 256 / 216 x 80 = 94.8
        CurveCase{"contrast127_16_507", Contrast16, 16, 127, 507, 0},
        CurveCase{"contrast127_16_512", Contrast16, 16, 127, 512, 512},
        CurveCase{"contrast127_16_516", ContrastColor48, 48, 127, 516, 1023},
        CurveCase{"contrast-127_16_0", Contrast16, 16, -127, 0, 254},  // 1024 / 2040 x 508
        CurveCase{"contrast_16_over_range_tops", Contrast16, 16, 10, 3000, 1023},
        CurveCase{"brightness-255", Brightness8, 8, -255, 255, 0},
        CurveCase{"brightness255_23", Brightness8, 8, 255, 23, 253},
        CurveCase{"brightness255_24_capped", BrightnessColor24, 24, 255, 24, 255},
        CurveCase{"brightness-128_200", BrightnessColor24, 32, -128, 200, 99},
        CurveCase{"brightness255_16_93", Brightness16, 16, 255, 93, 1023},
        CurveCase{"brightness255_16_94_capped", BrightnessColor48, 64, 255, 94, 1023},
        CurveCase{"brightness-255_16", BrightnessColor48, 48, -255, 1023, 0},
        CurveCase{"brightness-128_16_over_range", Brightness16, 16, -128, 2000, 996}),
    [](const testing::TestParamInfo<CurveCase>& case_info) {
      std::string name = case_info.param.name;
      for (char& ch : name) {
        if (ch == '-') ch = 'm';
      }
      return name;
    });

// ---- sharpness ----

TEST(Sharpness, UniformImageAndBordersStay) {
  for (const int32_t bpp : {8, 16, 24, 64}) {
    SCOPED_TRACE(bpp);
    TestImage work(9, 7, bpp);
    TestImage out(9, 7, bpp);
    const int32_t channels = bpp <= 16 ? 1 : 3;
    for (int32_t ch = 0; ch < channels; ++ch) {
      Fill(
          work, [](int32_t, int32_t) { return 90; }, ch);
      Fill(
          out, [](int32_t, int32_t) { return 7; }, ch);
    }
    PixelKernel kernel = bpp == 8    ? Sharpness8
                         : bpp == 16 ? Sharpness16
                         : bpp == 24 ? SharpnessColor24
                                     : SharpnessColor48;
    SingleValueParams p{30, 10};
    ASSERT_EQ(RunKernel(&out, kernel, &work, &p), 1);
    for (int32_t row = 0; row < 7; ++row) {
      for (int32_t column = 0; column < 9; ++column) {
        const bool inner = row >= 2 && row <= 4 && column >= 2 && column <= 6;
        for (int32_t ch = 0; ch < channels; ++ch) {
          EXPECT_EQ(Get(out, row, column, ch), inner ? 90 : 7) << row << "," << column;
        }
      }
    }
  }
}

// One bright pixel at (4, 4) in a field of 100: the 4 x 4 blocks that hold it (those of rows and
// columns 3 to 6) blur to 106; the correction a x (v - b) / 10 truncates toward zero.
TEST(Sharpness, UnsharpMaskAroundOnePeak) {
  struct Case {
    int32_t amount, peak, beside;
  };
  const Case cases[] = {{10, 255, 94}, {5, 247, 97}, {3, 228, 99}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.amount);
    TestImage work(9, 9, 8);
    Fill(work, [](int32_t row, int32_t column) { return row == 4 && column == 4 ? 200 : 100; });
    TestImage out(9, 9, 8);
    std::memcpy(out.bits(), work.bits(), work.byte_count());
    SingleValueParams p{c.amount, 10};
    ASSERT_EQ(RunKernel(&out, Sharpness8, &work, &p), 1);
    EXPECT_EQ(Get(out, 4, 4), c.peak);
    EXPECT_EQ(Get(out, 3, 3), c.beside);
    EXPECT_EQ(Get(out, 6, 6), c.beside);
    EXPECT_EQ(Get(out, 3, 6), c.beside);
    EXPECT_EQ(Get(out, 2, 2), 100);  // its block, rows and columns 0 to 3, misses the peak
    EXPECT_EQ(Get(out, 2, 5), 100);
  }
}

// ---- every colour adjuster leaves the fourth channel alone ----

TEST(ColourAdjusters, NeverTouchTheFourthChannel) {
  struct Case {
    PixelKernel kernel;
    int32_t bpp;
    bool hue;
  };
  const Case cases[] = {
      {HueSaturation24, 32, true},    {HueSaturation48, 64, true},    {GammaColor24, 32, false},
      {GammaColor48, 64, false},      {ContrastColor24, 32, false},   {ContrastColor48, 64, false},
      {BrightnessColor24, 32, false}, {BrightnessColor48, 64, false}, {SharpnessColor24, 32, false},
      {SharpnessColor48, 64, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bpp);
    TestImage work(7, 6, c.bpp);
    for (int32_t ch = 0; ch < 3; ++ch) {
      Fill(
          work,
          [&](int32_t row, int32_t column) { return (row * 37 + column * 11 + ch * 50) & 255; },
          ch);
    }
    Fill(
        work, [](int32_t row, int32_t column) { return 201 + row + column; }, 3);
    CImageBuffer out;
    ASSERT_EQ(out.CreateLike(&work), 1);
    std::memcpy(out.bits(), work.bits(), work.byte_count());
    HueSaturationParams hue{45, 0, 60, 10};
    SingleValueParams value{c.kernel == GammaColor24 || c.kernel == GammaColor48 ? 150 : 20, 10};
    ASSERT_EQ(RunKernel(&out, c.kernel, &work, c.hue ? static_cast<void*>(&hue) : &value), 1);
    bool changed = false;
    for (int32_t row = 0; row < 6; ++row) {
      for (int32_t column = 0; column < 7; ++column) {
        EXPECT_EQ(Get(out, row, column, 3), 201 + row + column);
        for (int32_t ch = 0; ch < 3; ++ch) {
          changed |= Get(out, row, column, ch) != Get(work, row, column, ch);
        }
      }
    }
    EXPECT_TRUE(changed);
  }
}

}  // namespace
}  // namespace quorix

namespace quorix {
namespace {

// The running-sum sharpness kernels against the per-pixel reference, on noisy frames of odd and
// tiny sizes, with out-of-range 16-bit samples, whole and through a clipped rectangle.
TEST(Sharpness, RunningSumsMatchTheReferenceBitForBit) {
  struct Variant {
    PixelKernel fast, reference;
    int32_t bpp;
  };
  const Variant variants[] = {
      {Sharpness8, Sharpness8Reference, 8},
      {Sharpness16, Sharpness16Reference, 16},
      {SharpnessColor24, SharpnessColor24Reference, 24},
      {SharpnessColor24, SharpnessColor24Reference, 32},
      {SharpnessColor48, SharpnessColor48Reference, 48},
      {SharpnessColor48, SharpnessColor48Reference, 64},
  };
  const struct { int32_t width, height; } sizes[] = {{5, 5}, {4, 9}, {9, 4}, {37, 23}, {64, 48}};
  uint32_t seed = 12345;
  const auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int32_t>(seed >> 8);
  };
  for (const auto& v : variants) {
    for (const auto& size : sizes) {
      for (const int32_t amount : {1, 17, 30}) {
        SCOPED_TRACE(testing::Message() << v.bpp << " bpp " << size.width << "x" << size.height
                                        << " amount " << amount);
        TestImage work(size.width, size.height, v.bpp);
        // Whole bytes of noise; 16-bit samples mostly 10-bit, one in sixteen anywhere in 16 bits.
        for (size_t i = 0; i < work.byte_count(); ++i)
          work.bits()[i] = static_cast<uint8_t>(next());
        if (v.bpp == 16 || v.bpp >= 48) {
          for (size_t i = 1; i < work.byte_count(); i += 2) {
            if ((next() & 15) != 0) work.bits()[i] &= 3;
          }
        }
        TestImage fast(size.width, size.height, v.bpp);
        TestImage reference(size.width, size.height, v.bpp);
        SingleValueParams p{amount, 10};
        ASSERT_EQ(RunKernel(&fast, v.fast, &work, &p), 1);
        ASSERT_EQ(RunKernel(&reference, v.reference, &work, &p), 1);
        ASSERT_EQ(std::memcmp(fast.bits(), reference.bits(), work.byte_count()), 0);
        // A rectangle of the work copy onto another place of the result.
        const ImageRect rect{1, 1, size.width - 1, size.height};
        ASSERT_EQ(RunKernel(&fast, v.fast, &work, &rect, 0, 1, &p, nullptr),
                  RunKernel(&reference, v.reference, &work, &rect, 0, 1, &p, nullptr));
        ASSERT_EQ(std::memcmp(fast.bits(), reference.bits(), work.byte_count()), 0);
      }
    }
  }
}

}  // namespace
}  // namespace quorix

namespace quorix {
namespace {

// A kernel run on a buffer whose pixels are smaller than its format (a 10-bit kernel on an 8-bit
// frame, a colour kernel on a gray one) does nothing rather than reach past the rows; so does one
// without its parameter block.
TEST(AdjustKernels, RefuseBuffersOfASmallerFormatAndMissingBlocks) {
  const struct {
    PixelKernel kernel;
    int32_t too_small_bpp;
  } cases[] = {
      {GrayFilter16, 8},
      {MeasureWhiteBalance16, 8},
      {MeasureMean16, 8},
      {HueSaturation24, 16},
      {HueSaturation48, 32},
      {Gamma16, 8},
      {GammaColor24, 16},
      {GammaColor48, 32},
      {Contrast16, 8},
      {ContrastColor24, 16},
      {ContrastColor48, 24},
      {Sharpness16, 8},
      {SharpnessColor24, 16},
      {SharpnessColor48, 32},
      {Brightness16, 8},
      {BrightnessColor24, 8},
      {BrightnessColor48, 24},
      {Sharpness16Reference, 8},
      {SharpnessColor48Reference, 24},
  };
  GrayFilterParams gray{0, 200, 200, 200, 200, 9, 9, 9, 9, 10};
  HueSaturationParams hue{90, 0, 50, 10};
  SingleValueParams value{20, 10};
  DemosaicParams layout;
  WhiteBalanceGains gains;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.too_small_bpp);
    TestImage frame(8, 8, c.too_small_bpp);  // width x bytes a multiple of 4: no row padding
    for (size_t i = 0; i < frame.byte_count(); ++i) frame.bits()[i] = static_cast<uint8_t>(i * 7);
    const std::vector<uint8_t> before(frame.bits(), frame.bits() + frame.byte_count());
    void* params = &value;
    if (c.kernel == GrayFilter16) params = &gray;
    if (c.kernel == HueSaturation24 || c.kernel == HueSaturation48) params = &hue;
    if (c.kernel == MeasureWhiteBalance16) params = &layout;
    EXPECT_EQ(RunInPlace(frame, c.kernel, params, &gains), 0);
    EXPECT_EQ(std::memcmp(frame.bits(), before.data(), before.size()), 0);
  }
  TestImage gray8(8, 8, 8);
  for (const PixelKernel kernel : {GrayFilter8, MeasureGrayGains, MeasureWhiteBalance8, Gamma8,
                                   Contrast8, Sharpness8, Brightness8}) {
    EXPECT_EQ(RunInPlace(gray8, kernel, nullptr), 0);
  }
  TestImage colour(8, 8, 24);
  EXPECT_EQ(RunInPlace(colour, HueSaturation24, nullptr), 0);
}

}  // namespace
}  // namespace quorix
