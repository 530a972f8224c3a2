// The clock a capture gives the sensor and the stored video format: QuorixExt_GetClock says what
// the next capture uses, the exposure time follows that clock, and QuorixExt_SaveVideoFormat keeps
// colour mode, wait time and clock for the next camera object.
#include <gtest/gtest.h>

#include <vector>

#include "QuorixEmu.h"
#include "QuorixExt.h"
#include "emulated_camera.h"

namespace quorix::test {
namespace {

class VideoFormat : public EmulatedCameraTest {
 protected:
  void SetUp() override {
    EmulatedCameraTest::SetUp();
    Quorix_SetPreviewWindow(camera_, nullptr, 0, 0, 0, 0);
  }
};

int32_t SensorShutter() {
  return QuorixEmu_ReadSensorRegister(0, 158) | QuorixEmu_ReadSensorRegister(0, 159) << 6;
}

TEST_F(VideoFormat, TheClockSettingReachesTheSensorAndTimesTheExposure) {
  struct Case {
    int32_t clock;
    int32_t register_value;  // controller register 15: the high clock is sent as 3
    double megahertz;
  };
  for (const Case& c : {Case{0, 0, 24.0}, Case{1, 1, 12.0}, Case{2, 3, 40.0}}) {
    SCOPED_TRACE(c.clock);
    ASSERT_EQ(Quorix_SetHalfClock(camera_, c.clock), 1);
    EXPECT_EQ(QuorixExt_GetClock(camera_), c.clock);
    // 20 ms in whole lines of 1790 pixel clocks; the shutter counts the lines down from 1070.
    const double line_us = 1790.0 / c.megahertz;
    const auto expected_shutter = 1070 - static_cast<int32_t>(20000.0 / line_us);
    ASSERT_EQ(Quorix_SetRealExposureTime(camera_, 20000), 1);
    EXPECT_EQ(Quorix_GetExposureTime(camera_, nullptr), expected_shutter);
    // Whole lines plus a fixed 613 pixel clocks.
    const int32_t exposure_us = Quorix_GetRealExposureTime(camera_, nullptr);
    EXPECT_LE(exposure_us, 20000 + 613 / c.megahertz);
    EXPECT_GT(exposure_us, 20000 - line_us);

    const int32_t size = RowBytes(kFullWidth, 8) * kFullHeight;
    std::vector<uint8_t> buffer(static_cast<size_t>(size));
    ASSERT_EQ(Quorix_CallBackPreview(camera_, frames_.handle(), buffer.data(), size, 1), 1);
    EXPECT_TRUE(WaitFrames(1));
    EXPECT_EQ(QuorixEmu_ReadControllerRegister(0, 15), c.register_value);
    EXPECT_EQ(Quorix_GetHalfClock(camera_, nullptr), c.clock);
    EXPECT_EQ(SensorShutter(), expected_shutter);
    EXPECT_EQ(Quorix_StopPreview(camera_), 1);
  }
  EXPECT_EQ(TakeErrors(), std::vector<int32_t>{});
}

TEST_F(VideoFormat, AFreshCameraUsesTheStoredClockBeforeTheSensorRunsAtIt) {
  // The first run stores the high clock; nothing has started the sensor on it yet.
  const QuorixHandle fresh = Quorix_Initialize(nullptr);
  ASSERT_NE(fresh, 0);
  EXPECT_EQ(QuorixExt_GetClock(fresh), 2);
  EXPECT_EQ(Quorix_GetHalfClock(fresh, nullptr), 0);
  Quorix_Release(fresh);
}

TEST_F(VideoFormat, SavedFormatIsWhatTheNextCameraObjectStartsWith) {
  ASSERT_EQ(Quorix_SetHalfClock(camera_, 1), 1);
  ASSERT_EQ(Quorix_SetColorMode(camera_, 24), 1);
  ASSERT_EQ(Quorix_SetWaitTime(camera_, 5), 1);
  ASSERT_EQ(QuorixExt_SaveVideoFormat(camera_), 1);
  // Out of range is not stored: the next camera keeps the value saved before.
  Quorix_SetHalfClock(camera_, 7);
  ASSERT_EQ(QuorixExt_SaveVideoFormat(camera_), 1);

  const QuorixHandle next = Quorix_Initialize(nullptr);
  ASSERT_NE(next, 0);
  EXPECT_EQ(QuorixExt_GetClock(next), 1);
  EXPECT_EQ(Quorix_GetColorMode(next), 24);
  EXPECT_EQ(Quorix_GetWaitTime(next), 5);
  Quorix_Release(next);

  EXPECT_EQ(QuorixExt_GetClock(0), -1);
  EXPECT_EQ(QuorixExt_SaveVideoFormat(0), 0);
  EXPECT_EQ(QuorixExt_LoadVideoFormat(0), 0);
}

TEST_F(VideoFormat, AnotherCameraNumberLoadsItsOwnStoredFormat) {
  ASSERT_EQ(QuorixEmu_Configure(2), 1);
  ASSERT_EQ(QuorixEmu_SetSpeed(kSpeed), 1);
  const QuorixHandle second = Quorix_Initialize(nullptr);
  ASSERT_NE(second, 0);
  ASSERT_EQ(Quorix_SetDeviceNumber(second, 1), 1);
  ASSERT_EQ(Quorix_SetHalfClock(second, 0), 1);
  ASSERT_EQ(QuorixExt_SaveVideoFormat(second), 1);
  Quorix_Release(second);

  // A new camera object starts with camera 0's format (the high clock), until it loads its own.
  const QuorixHandle again = Quorix_Initialize(nullptr);
  ASSERT_NE(again, 0);
  ASSERT_EQ(Quorix_SetDeviceNumber(again, 1), 1);
  EXPECT_EQ(QuorixExt_GetClock(again), 2);
  EXPECT_EQ(QuorixExt_LoadVideoFormat(again), 1);
  EXPECT_EQ(QuorixExt_GetClock(again), 0);
  // Not while capture runs.
  Quorix_SetHalfClock(again, 1);
  const int64_t size = QuorixExt_GetBufferSize(again, 1, nullptr);
  std::vector<uint8_t> buffer(static_cast<size_t>(size));
  ASSERT_EQ(Quorix_CallBackPreview(again, nullptr, buffer.data(), static_cast<int32_t>(size), 1),
            1);
  EXPECT_EQ(QuorixExt_LoadVideoFormat(again), 0);
  EXPECT_EQ(QuorixExt_GetClock(again), 1);
  Quorix_Release(again);
}

}  // namespace
}  // namespace quorix::test
