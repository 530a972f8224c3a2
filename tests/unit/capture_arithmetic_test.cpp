// Capture-side arithmetic and tables: modes, exposure time, frame copies, filter identifiers.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "camera/capture_modes.h"
#include "camera/exposure_time.h"
#include "camera/frame_copy.h"
#include "image/image_buffer.h"
#include "settings/filter_values.h"

namespace quorix {
namespace {

// Each operation is checked against all four capture modes and one unknown mode. kAlreadyDone is a
// separate answer from kRefuse, so a capture in snapshot mode or a preview start in continuous
// mode is told apart from a plain refusal.
TEST(CaptureModes, EachOperationIsAdmittedOnlyFromItsModes) {
  using O = CaptureOperation;
  using A = Admission;
  // One row per operation, holding the admission expected in each known mode in the order the loop
  // checks them.
  struct Case {
    O operation;
    A idle, continuous, snapshots, trigger;
  };
  const Case cases[] = {
      {O::kCapture, A::kProceed, A::kRefuse, A::kAlreadyDone, A::kRefuse},
      {O::kSnapShot, A::kProceed, A::kRefuse, A::kProceed, A::kRefuse},
      {O::kStartPreview, A::kProceed, A::kAlreadyDone, A::kRefuse, A::kRefuse},
      {O::kTrigger, A::kProceed, A::kRefuse, A::kRefuse, A::kRefuse},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Admit(c.operation, kCaptureIdle), c.idle);
    EXPECT_EQ(Admit(c.operation, kCaptureContinuous), c.continuous);
    EXPECT_EQ(Admit(c.operation, kCaptureSnapshots), c.snapshots);
    EXPECT_EQ(Admit(c.operation, kCaptureTrigger), c.trigger);
    // Mode 7 is outside the four known modes, and every operation is refused there.
    EXPECT_EQ(Admit(c.operation, 7), A::kRefuse);
  }
}

// EXPECT_EQ compares doubles exactly, so each period must be a float value widened to double, not
// the nearest double. Clocks 2 and 3 share a period, and clock -1 gives clock 0's.
TEST(ExposureTime, ClockPeriodsAreTheSinglePrecisionValues) {
  EXPECT_EQ(ClockPeriodMs(0), 4.166666622040793e-05);
  EXPECT_EQ(ClockPeriodMs(1), 8.333333244081587e-05);
  EXPECT_EQ(ClockPeriodMs(2), 2.499999936844688e-05);
  EXPECT_EQ(ClockPeriodMs(3), 2.499999936844688e-05);
  EXPECT_EQ(ClockPeriodMs(4), 4.999999873689376e-05);
  EXPECT_EQ(ClockPeriodMs(5), 9.999999747378752e-05);
  EXPECT_EQ(ClockPeriodMs(-1), ClockPeriodMs(0));
}

TEST(ExposureTime, LinesAndMicrosecondsConvertBothWays) {
  const double p = ClockPeriodMs(0);
  // The numbers fit a count of (1070 − lines) × 1790 + 613 clocks. For 64 lines that is 1006 ×
  // 1790 + 613 = 1801353 clocks × 4.1667e-5 ms ≈ 75.056 ms, truncated to 75056 µs.
  EXPECT_EQ(ExposureMicroseconds(64, p), 75056);
  EXPECT_EQ(ExposureLinesFor(75056, p), 64);
  // The shortest exposure keeps the fixed 613 clocks; values beyond it (unsigned) too.
  EXPECT_EQ(ExposureMicroseconds(1070, p), 25);
  // 1070 lines leave only the 613 clocks: 613 × 4.1667e-5 ms ≈ 25.5 µs, which truncates to 25.
  EXPECT_EQ(ExposureMicroseconds(5000, p), 25);
  EXPECT_EQ(ExposureMicroseconds(-1, p), 25);
  EXPECT_EQ(ExposureMicroseconds(3, p), static_cast<int32_t>((1067.0 * 1790 + 613) * p * 1000));
  // Negative and huge times map to 0 lines; the caller refuses values outside 3 to 1070.
  EXPECT_EQ(ExposureLinesFor(-100000, p), 0);
  // Zero microseconds maps to the shortest exposure, 1070 lines, the inverse of the mapping above.
  EXPECT_EQ(ExposureLinesFor(0, p), 1070);
  EXPECT_EQ(ExposureLinesFor(2147483647, p), 0);
  for (int32_t clock = 0; clock <= 5; ++clock) {
    const double period = ClockPeriodMs(clock);
    for (int32_t lines = 3; lines <= 1070; lines += 59) {
      const int32_t back = ExposureLinesFor(ExposureMicroseconds(lines, period), period);
      EXPECT_NEAR(back, lines, 1) << "clock " << clock << " lines " << lines;
    }
  }
}

class FrameCopy : public testing::TestWithParam<int32_t> {};

TEST_P(FrameCopy, CopiesRowsInEitherOrderAndRefusesSmallBuffers) {
  CImageBuffer image;
  ASSERT_EQ(image.Create(5, 3, GetParam()), 1);
  for (int32_t i = 0; i < image.height() * image.stride(); ++i) image.bits()[i] = uint8_t(i);
  const int32_t size = image.height() * image.stride();
  std::vector<uint8_t> out(static_cast<size_t>(size) + 1, 0xEE);
  // A capacity one byte short fails before anything is written, as out[0] still holding 0xEE
  // shows. A null destination fails too.
  EXPECT_FALSE(CopyImageRows(image, 1, out.data(), size - 1));
  EXPECT_EQ(out[0], 0xEE);
  EXPECT_FALSE(CopyImageRows(image, 1, nullptr, size));
  // With 1 the rows are copied as stored, and the extra byte past size stays 0xEE, so exactly size
  // bytes are written.
  ASSERT_TRUE(CopyImageRows(image, 1, out.data(), size));
  EXPECT_EQ(std::memcmp(out.data(), image.bits(), static_cast<size_t>(size)), 0);
  EXPECT_EQ(out[static_cast<size_t>(size)], 0xEE);
  // With 0 the rows come out reversed: output row r holds image row 2 − r of the three.
  ASSERT_TRUE(CopyImageRows(image, 0, out.data(), size));
  for (int32_t row = 0; row < 3; ++row) {
    EXPECT_EQ(std::memcmp(out.data() + row * image.stride(),
                          image.bits() + (2 - row) * image.stride(), size_t(image.stride())),
              0);
  }
}

INSTANTIATE_TEST_SUITE_P(Depths, FrameCopy, testing::Values(8, 16, 24, 32, 48, 64));

TEST(FilterValueTable, CoversEveryIdentifierOnceWithItsStorage) {
  EXPECT_EQ(FindFilterValue(0), nullptr);
  EXPECT_EQ(FindFilterValue(29), nullptr);
  // Identifiers 0 and 29 find nothing. The loop checks that each of the 28 rows is the one found
  // for its id, that only packed Bayer rows lack a storage field, and that no range is inverted.
  EXPECT_EQ(FilterValueTable().size(), 28u);
  for (const FilterValueRow& row : FilterValueTable()) {
    EXPECT_EQ(FindFilterValue(row.id), &row);
    const bool stored = row.filter_field != nullptr || row.analog_field != nullptr;
    EXPECT_EQ(stored, row.kind != FilterValueKind::kPackedBayer) << row.id;
    EXPECT_LE(row.minimum, row.maximum);
  }
}

TEST(FilterValueTable, PacksTheLowBytesOfTheBayerGains) {
  FilterSettings filter;
  filter.bayer_gain_red = 300;
  filter.bayer_gain_green = 100;
  filter.bayer_gain_blue = 255;
  // Only the low byte of each gain is packed: 300 & 0xFF = 44 goes in bits 0–7, green 100 in bits
  // 8–15 and blue 255 in bits 16–23.
  EXPECT_EQ(PackBayerGains(filter), 44 | 100 << 8 | 255 << 16);
  // Unpacking 0xFF0A141E gives red 0x1E = 30, green 0x14 = 20 and blue 0x0A = 10. The top byte
  // 0xFF sets no gain.
  UnpackBayerGains(static_cast<int32_t>(0xFF0A141Eu), filter);
  EXPECT_EQ(filter.bayer_gain_red, 30);
  EXPECT_EQ(filter.bayer_gain_green, 20);
  EXPECT_EQ(filter.bayer_gain_blue, 10);
}

}  // namespace
}  // namespace quorix
