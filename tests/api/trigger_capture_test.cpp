// Capture on the camera's trigger input.
#include <gtest/gtest.h>

#include <vector>

#include "emulated_camera.h"

namespace quorix::test {
namespace {

class TriggerCapture : public EmulatedCameraTest {
 protected:
  void SetUp() override {
    EmulatedCameraTest::SetUp();
    Quorix_SetPreviewWindow(camera_, nullptr, 0, 0, 0, 0);
  }
};

TEST_F(TriggerCapture, OneFramePerTriggerNoneWithoutAndAStopThatReturns) {
  const int32_t size = RowBytes(kFullWidth, 8) * kFullHeight;
  std::vector<uint8_t> buffer(static_cast<size_t>(size));
  ASSERT_EQ(Quorix_Trigger(camera_, frames_.handle(), buffer.data(), size, 1), 1);
  EXPECT_EQ(QuorixEmu_ReadControllerRegister(0, 11) & 1, 1);
  // Longer than the driver's trigger wait at this camera speed: no trigger, no frame.
  EXPECT_FALSE(NextFrameMessage(400).has_value());
  uintptr_t record = 0;
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(QuorixEmu_Trigger(0), 1);
    const auto message = NextFrameMessage();
    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(message->message, static_cast<uint32_t>(QUORIX_MSG_FRAME));
    EXPECT_NE(message->wparam, 0u);
    EXPECT_EQ(message->lparam, 0);
    record = message->wparam;
    EXPECT_FALSE(NextFrameMessage(100).has_value());
  }
  // The thread is waiting for the next trigger: the stop must not wait out the driver's wait.
  int32_t stopped_result = 0;
  const auto stop_time = TimeOf([&] { stopped_result = Quorix_StopPreview(camera_); });
  EXPECT_EQ(stopped_result, 1);
  EXPECT_LT(stop_time.count(), 1000);
  EXPECT_EQ(QuorixEmu_ReadControllerRegister(0, 11) & 1, 0);
  const auto* info = reinterpret_cast<const QuorixFrameInfo*>(record);
  EXPECT_EQ(info->frame_rate, 0);
  EXPECT_EQ(info->bits_per_pixel, 8);
  EXPECT_EQ(info->buffer, buffer.data());
  EXPECT_EQ(TakeErrors(), std::vector<int32_t>{});
  // A stopped trigger capture sends nothing more.
  QuorixEmu_Trigger(0);
  EXPECT_FALSE(NextFrameMessage(200).has_value());
}

}  // namespace
}  // namespace quorix::test
