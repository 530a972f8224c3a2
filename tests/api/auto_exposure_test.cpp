// Automatic exposure during continuous capture: the capture thread turns the analog gain or the
// exposure towards a picture of middle brightness, and the sensor follows, since the emulated
// camera's brightness is proportional to both.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "emulated_camera.h"

namespace quorix::test {
namespace {

constexpr int32_t kAutoIrisOff = 0;
constexpr int32_t kAutoIrisExposure = 1;
constexpr int32_t kAutoIrisGain = 2;

// The sensor registers that hold gain and exposure, decoded as the model control writes them.
int32_t SensorGain() {
  return QuorixEmu_ReadSensorRegister(0, 6) | QuorixEmu_ReadSensorRegister(0, 7) << 6;
}
int32_t SensorExposure() {
  return QuorixEmu_ReadSensorRegister(0, 158) | QuorixEmu_ReadSensorRegister(0, 159) << 6;
}

// Mean of the middle tenth of an 8-bit frame, rows in either order.
int32_t MiddleMean(const std::vector<uint8_t>& frame) {
  const int32_t row = RowBytes(kFullWidth, 8);
  int64_t sum = 0, count = 0;
  for (int32_t y = kFullHeight * 45 / 100; y < kFullHeight * 55 / 100; ++y) {
    for (int32_t x = kFullWidth * 45 / 100; x < kFullWidth * 55 / 100; ++x) {
      sum += frame[static_cast<size_t>(y) * row + x];
      ++count;
    }
  }
  return static_cast<int32_t>(sum / count);
}

class AutoExposure : public EmulatedCameraTest {
 protected:
  void SetUp() override {
    EmulatedCameraTest::SetUp();
    // A camera clock no faster than the other tests' and at most 5x: the capture thread's wait
    // for a frame (6000 ms of camera time) must outlast a busy machine's pauses over the many
    // frames followed here (at 5x under ThreadSanitizer it did not, in the soak).
    ASSERT_EQ(QuorixEmu_SetSpeed(std::min(5.0, kSpeed)), 1);
    Quorix_SetPreviewWindow(camera_, nullptr, 0, 0, 0, 0);
  }

  // The value under control after each of up to `frames` frames.
  std::vector<int32_t> Follow(int32_t mode, int32_t frames) {
    std::vector<int32_t> values;
    for (int32_t i = 0; i < frames && WaitFrames(1); ++i) {
      values.push_back(mode == kAutoIrisExposure ? Quorix_GetExposureTime(camera_, nullptr)
                                                 : Quorix_GetGlobalGain(camera_, nullptr));
    }
    return values;
  }
};

TEST_F(AutoExposure, GainOrExposureMovesTowardsMiddleBrightnessAndSettles) {
  struct Case {
    const char* name;
    int32_t mode;
    int32_t gain, exposure;  // start
    int32_t direction;       // of the controlled value: +1 up, -1 down, 0 none
  };
  const Case cases[] = {
      {"gain, dark scene", kAutoIrisGain, 64, 64, +1},
      {"gain, bright scene", kAutoIrisGain, 1023, 64, -1},
      // The exposure value is a shutter line: lower values expose longer.
      {"exposure, dark scene", kAutoIrisExposure, 512, 1000, -1},
      {"exposure, bright scene", kAutoIrisExposure, 1023, 64, +1},
      {"off, dark scene", kAutoIrisOff, 64, 1000, 0},
  };
  constexpr int32_t kFrames = 30;
  constexpr int32_t kSettled = 6;  // frames without a change at the end
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    while (NextFrameMessage(0)) {
    }
    ASSERT_EQ(Quorix_SetGlobalGain(camera_, c.gain), 1);
    ASSERT_EQ(Quorix_SetExposureTime(camera_, c.exposure), 1);
    ASSERT_EQ(Quorix_SetAutoIris(camera_, c.mode), 1);
    const int32_t size = RowBytes(kFullWidth, 8) * kFullHeight;
    std::vector<uint8_t> frame(static_cast<size_t>(size));
    ASSERT_EQ(Quorix_CallBackPreview(camera_, frames_.handle(), frame.data(), size, 1), 1);
    const std::vector<int32_t> values = Follow(c.mode, kFrames);
    ASSERT_EQ(Quorix_StopPreview(camera_), 1);
    ASSERT_EQ(values.size(), static_cast<size_t>(kFrames))
        << "errors " << testing::PrintToString(TakeErrors());

    SCOPED_TRACE(testing::PrintToString(values));
    const int32_t start = c.mode == kAutoIrisExposure ? c.exposure : c.gain;
    const int32_t last = values.back();
    for (int32_t i = kFrames - kSettled; i < kFrames; ++i) EXPECT_EQ(values[i], last) << i;
    if (c.direction == 0) {
      EXPECT_EQ(last, start);
      EXPECT_EQ(Quorix_GetGlobalGain(camera_, nullptr), c.gain);
      EXPECT_EQ(Quorix_GetExposureTime(camera_, nullptr), c.exposure);
    } else {
      // The first change goes the right way, and the settled picture is of middle brightness.
      int32_t first_change = start;
      for (int32_t v : values) {
        if (v != start) {
          first_change = v;
          break;
        }
      }
      EXPECT_EQ(first_change > start ? 1 : first_change < start ? -1 : 0, c.direction);
      EXPECT_EQ(last > start ? 1 : -1, c.direction);
      const int32_t mean = MiddleMean(frame);
      EXPECT_GE(mean, 60);
      EXPECT_LE(mean, 190);
    }
    // The sensor holds what the getters report.
    EXPECT_EQ(SensorGain(), Quorix_GetGlobalGain(camera_, nullptr));
    EXPECT_EQ(SensorExposure(), Quorix_GetExposureTime(camera_, nullptr));
    EXPECT_EQ(TakeErrors(), std::vector<int32_t>{});
  }
}

// The capture thread and the application's thread both program gain and exposure: each setting
// reaches the sensor whole, so the registers always end as the getters say.
TEST_F(AutoExposure, SettersFromAnotherThreadMeetTheCaptureThreadsWrites) {
  for (int32_t mode : {kAutoIrisGain, kAutoIrisExposure}) {
    SCOPED_TRACE(mode);
    ASSERT_EQ(Quorix_SetAutoIris(camera_, mode), 1);
    ASSERT_EQ(Quorix_CallBackPreview(camera_, frames_.handle(), nullptr, 0, 1), 1);
    std::atomic<bool> done{false};
    std::thread setter([&] {
      // Alternately too dark and too bright: automatic exposure keeps answering.
      for (int32_t i = 0; !done; ++i) {
        Quorix_SetGlobalGain(camera_, i % 2 == 0 ? 40 : 1023);
        Quorix_SetExposureTime(camera_, i % 2 == 0 ? 1000 : 3);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
    EXPECT_TRUE(WaitFrames(15));
    done = true;
    setter.join();
    ASSERT_EQ(Quorix_StopPreview(camera_), 1);
    EXPECT_EQ(SensorGain(), Quorix_GetGlobalGain(camera_, nullptr));
    EXPECT_EQ(SensorExposure(), Quorix_GetExposureTime(camera_, nullptr));
    EXPECT_EQ(TakeErrors(), std::vector<int32_t>{});
  }
}

}  // namespace
}  // namespace quorix::test
