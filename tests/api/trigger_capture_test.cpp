// Capture on the camera's trigger input.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "QuorixExt.h"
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

// Failed reads count as in continuous capture: a short read is a frame lost with error 8 posted,
// and an unplug ends capture with one failed read and error 13.
TEST_F(TriggerCapture, ShortReadsAndAnUnplugAreCountedAndReported) {
  ASSERT_EQ(QuorixEmu_InjectFault(0, QUORIX_EMU_FAULT_SHORT_READ, 3), 1);
  ASSERT_EQ(Quorix_Trigger(camera_, frames_.handle(), nullptr, 0, 1), 1);
  int32_t frames = 0, frame_errors = 0;
  for (int i = 0; i < 10; ++i) {
    ASSERT_EQ(QuorixEmu_Trigger(0), 1);
    const auto message = NextFrameMessage();
    ASSERT_TRUE(message.has_value());
    if (message->wparam != 0) {
      ++frames;
    } else {
      EXPECT_EQ(message->lparam, QUORIX_ERR_TRANSFER);
      ++frame_errors;
    }
  }
  EXPECT_EQ(frames, 7);
  EXPECT_EQ(frame_errors, 3);
  QuorixExtStreamStatistics s{};
  s.size = sizeof s;
  ASSERT_EQ(QuorixExt_GetStreamStatistics(camera_, &s), 1);
  EXPECT_EQ(s.short_reads, 3u);
  EXPECT_EQ(s.failed_reads, 3u);
  EXPECT_EQ(s.frames_delivered, 10u);
  EXPECT_EQ(s.frames_converted, 7u);
  EXPECT_EQ(s.lost_failed_read, 3u);

  ASSERT_EQ(QuorixEmu_Plug(0, 0), 1);
  std::optional<PostedMessage> end;
  while ((end = NextFrameMessage()) && end->wparam != 0) {
  }
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->lparam, QUORIX_ERR_TRANSFER_STOPPED);
  ASSERT_EQ(QuorixExt_GetStreamStatistics(camera_, &s), 1);
  EXPECT_EQ(s.failed_reads, 4u);
  EXPECT_EQ(s.capturing, 1u);  // until the application stops it
  EXPECT_EQ(Quorix_StopPreview(camera_), 1);
  ASSERT_EQ(QuorixEmu_Plug(0, 1), 1);
}

}  // namespace
}  // namespace quorix::test
