/*
 * Tests the automatic exposure step. Frames whose five metering windows hold chosen levels go
 * through RunAutoIris with a recording control, and the tests check which gain or exposure
 * register value, if any, is applied. RecordingControl reports fixed limits and records every
 * apply call. FillWindows builds each frame, and every case runs at both 8 and 16 bits. Further
 * tests call NextAutoIrisExposure directly to check clamping and the 16-bit wrap, and check that a
 * bad mode or frame returns 0 and applies nothing.
 */
#include <gtest/gtest.h>

#include <array>
#include <optional>

#include "image/adjust/auto_iris.h"
#include "image/image_buffer.h"
#include "image_test_frames.h"

namespace quorix {
namespace {

// Records what automatic exposure applies; limits as the test sets them.
class RecordingControl : public AutoIrisControl {
 public:
  int32_t gain = 100, lowest_gain = 1, highest_gain = 1000;
  int32_t exposure = 70, lowest_exposure = 0, highest_exposure = 1069;
  // These stay empty until an apply call, so the test can tell "nothing applied" apart from any
  // applied value.
  std::optional<int32_t> applied_gain, applied_exposure;
  // Counts calls to either apply method; each run is expected to make at most one.
  int32_t apply_calls = 0;

  int32_t Gain() override { return gain; }
  int32_t LowestGain() override { return lowest_gain; }
  int32_t HighestGain() override { return highest_gain; }
  void ApplyGain(int32_t value) override {
    applied_gain = value;
    ++apply_calls;
  }
  int32_t ExposureRegister() override { return exposure; }
  int32_t LowestExposureRegister() override { return lowest_exposure; }
  int32_t HighestExposureRegister() override { return highest_exposure; }
  void ApplyExposureRegister(int32_t value) override {
    applied_exposure = value;
    ++apply_calls;
  }
};

// A 100 x 100 raw frame at level 120 whose five metering windows have the given levels (8-bit
// scale; 16-bit frames hold four times the level). Windows are in picture rows, top down, which
// are memory rows counted from the bottom.
void FillWindows(CImageBuffer& raw, const std::array<int32_t, 5>& levels) {
  // Multiplying by four lets one levels table serve both bit depths.
  const int32_t scale = raw.bits_per_pixel() == 16 ? 4 : 1;
  const struct {
    int32_t left, top, right, bottom;
  } windows[] = {
      {10, 10, 20, 20}, {10, 80, 20, 90}, {45, 45, 55, 55}, {80, 10, 90, 20}, {80, 80, 90, 90}};
  testing_frames::Fill(raw, [&](int32_t row, int32_t column) {
    // Maps a memory row to its picture row. For example, memory row 0 of a 100-row frame is
    // picture row 99, so the window with top 10 and bottom 20 covers memory rows 80 to 89.
    const int32_t picture_row = raw.height() - 1 - row;
    for (size_t i = 0; i < 5; ++i) {
      const auto& w = windows[i];
      // Right and bottom edges are excluded, so each window is 10 by 10 pixels.
      if (column >= w.left && column < w.right && picture_row >= w.top && picture_row < w.bottom) {
        return levels[i] * scale;
      }
    }
    return 120 * scale;
  });
}

struct AutoIrisCase {
  const char* name;
  std::array<int32_t, 5> levels;
  int32_t mode;
  int32_t start;                   // gain or exposure register before
  // An empty value means the case expects no apply call at all.
  std::optional<int32_t> applied;  // what is applied, if anything
};

TEST(AutoIris, FiveWindowsSteerGainOrExposure) {
  // In gain mode the expected value is the start gain times the case's d, for example 100 × 1.25 =
  // 125. A start of 2 is taken as 4, giving 4 × 1.5 = 6. Results are bounded by the control's
  // limits of 1 and 1000, so 700 × 1.5 gives 1000.
  const AutoIrisCase cases[] = {
      {"all 120: no change (gain)", {120, 120, 120, 120, 120}, kAutoIrisGain, 100, {}},
      {"all 120: no change (exposure)", {120, 120, 120, 120, 120}, kAutoIrisExposure, 70, {}},
      {"all 90: d 1.25 gain", {90, 90, 90, 90, 90}, kAutoIrisGain, 100, 125},
      {"all 90: d 1.25 exposure 800 to 1000", {90, 90, 90, 90, 90}, kAutoIrisExposure, 270, 70},
      {"four 90 one 120: d 1.2 acts", {90, 90, 120, 90, 90}, kAutoIrisGain, 100, 120},
      {"all 40: d 1.5 gain", {40, 40, 40, 40, 40}, kAutoIrisGain, 100, 150},
      {"all 40: d 1.5 exposure 600 to 900", {40, 40, 40, 40, 40}, kAutoIrisExposure, 470, 170},
      // 1 - 5 x 0.15 comes out a hair under 0.25 in double precision.
      {"all 210: d 0.25 gain", {210, 210, 210, 210, 210}, kAutoIrisGain, 100, 24},
      {"all 210: d 0.25 exposure", {210, 210, 210, 210, 210}, kAutoIrisExposure, 70, 821},
      {"register 70 with d 0.5 gives 570", {180, 180, 180, 180, 180}, kAutoIrisExposure, 70, 570},
      {"one bright, four right: d 0.85", {210, 120, 120, 120, 120}, kAutoIrisGain, 100, {}},
      {"small gains count as 4", {40, 40, 40, 40, 40}, kAutoIrisGain, 2, 6},
      {"gain stops at the highest", {40, 40, 40, 40, 40}, kAutoIrisGain, 700, 1000},
      {"gain stops at the lowest", {210, 210, 210, 210, 210}, kAutoIrisGain, 3, 1},
      {"no exposure left gives 1069", {90, 90, 90, 90, 90}, kAutoIrisExposure, 1100, 1069},
      {"more than full exposure gives 0", {40, 40, 40, 40, 40}, kAutoIrisExposure, 0, 0},
  };
  // Each case keeps the same expectation at both depths, because FillWindows scales the levels.
  for (const int32_t bpp : {8, 16}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << ", " << bpp << "-bit");
      CImageBuffer raw;
      ASSERT_EQ(raw.Create(100, 100, bpp), 1);
      FillWindows(raw, c.levels);
      RecordingControl control;
      (c.mode == kAutoIrisGain ? control.gain : control.exposure) = c.start;
      // A successful run returns 1 even when it applies nothing.
      EXPECT_EQ(RunAutoIris(&raw, c.mode, control), 1);
      EXPECT_EQ(control.apply_calls, c.applied ? 1 : 0);
      if (c.mode == kAutoIrisGain) {
        EXPECT_EQ(control.applied_gain, c.applied);
        // The register the mode does not steer must never be touched.
        EXPECT_FALSE(control.applied_exposure);
      } else {
        EXPECT_EQ(control.applied_exposure, c.applied);
        EXPECT_FALSE(control.applied_gain);
      }
    }
  }
}

TEST(AutoIris, ExposureLimitsAndSixteenBitWrap) {
  // Lowest and highest register values bound the result.
  EXPECT_EQ(NextAutoIrisExposure(0, 1.5, 5, 1069), 5);
  EXPECT_EQ(NextAutoIrisExposure(1100, 1.25, 0, 1000), 1000);
  EXPECT_EQ(NextAutoIrisExposure(70, 0.5, 600, 1069), 600);
  // A register far below 0 (a wild stored value) wraps the exposure as a 16-bit value.
  EXPECT_EQ(NextAutoIrisExposure(1070 - 65536 - 500, 1.0, 0, 1069), 570);
}

// Off mode, an unnamed mode value, a null frame and a buffer that was never created all return 0
// before any apply call.
TEST(AutoIris, RunsOnlyInExposureOrGainModeWithAFrame) {
  CImageBuffer raw;
  ASSERT_EQ(raw.Create(100, 100, 8), 1);
  FillWindows(raw, {40, 40, 40, 40, 40});
  RecordingControl control;
  EXPECT_EQ(RunAutoIris(&raw, kAutoIrisOff, control), 0);
  EXPECT_EQ(RunAutoIris(&raw, 3, control), 0);
  EXPECT_EQ(RunAutoIris(nullptr, kAutoIrisGain, control), 0);
  CImageBuffer empty;
  EXPECT_EQ(RunAutoIris(&empty, kAutoIrisExposure, control), 0);
  EXPECT_EQ(control.apply_calls, 0);
}

}  // namespace
}  // namespace quorix
