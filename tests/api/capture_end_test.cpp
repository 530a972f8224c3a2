// How a running capture ends: a lost camera in either capture mode, a device switch refused while
// capture runs, the claimed slot given back, and the frame record after release.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "emulated_camera.h"
#include "fixed_frames.h"

namespace quorix::test {
namespace {

class CaptureEnd : public EmulatedCameraTest {
 protected:
  // Real time allowed for a message that must come: generous, since a loaded machine under a
  // sanitizer may take seconds per frame; only a failing run waits that long.
  static constexpr int32_t kMustArriveMs = 30000;

  void SetUp() override {
    EmulatedCameraTest::SetUp();
    UseFixedFrames(2);
    ASSERT_EQ(Quorix_EnumDevice(camera_, names_), 2);
    Quorix_SetPreviewWindow(camera_, nullptr, 0, 0, 0, 0);
    ClearErrors();
  }

  // Continuous (false) or trigger (true) capture into the frame window.
  int32_t StartCapture(bool trigger) {
    return trigger ? Quorix_Trigger(camera_, frames_.handle(), nullptr, 0, 1)
                   : Quorix_CallBackPreview(camera_, frames_.handle(), nullptr, 0, 1);
  }

  // The next frame-ready message of the running capture, triggered if need be.
  std::optional<PostedMessage> NextFrame(bool trigger = false) {
    if (trigger && QuorixEmu_Trigger(0) != 1) return std::nullopt;
    for (auto message = NextFrameMessage(kMustArriveMs); message;
         message = NextFrameMessage(kMustArriveMs)) {
      if (message->message == QUORIX_MSG_FRAME && message->wparam != 0) return message;
    }
    return std::nullopt;
  }

  // Waits for the frame message that reports `error`; false if none comes in time.
  bool WaitFrameError(int32_t error) {
    for (auto message = NextFrameMessage(kMustArriveMs); message;
         message = NextFrameMessage(kMustArriveMs)) {
      if (message->wparam == 0 && message->lparam == error) return true;
    }
    return false;
  }

  char names_[10 * 256] = {};
};

TEST_F(CaptureEnd, AnUnpluggedCameraEndsEitherCaptureWithErrorThirteenAndANewStartWorks) {
  for (bool trigger : {false, true}) {
    SCOPED_TRACE(trigger ? "trigger capture" : "continuous capture");
    ASSERT_EQ(QuorixEmu_Plug(0, 1), 1);
    ASSERT_EQ(StartCapture(trigger), 1);
    ASSERT_TRUE(NextFrame(trigger).has_value());
    ASSERT_EQ(QuorixEmu_Plug(0, 0), 1);
    EXPECT_TRUE(WaitFrameError(QUORIX_ERR_TRANSFER_STOPPED));
    const std::vector<int32_t> errors = TakeErrors();
    EXPECT_NE(std::find(errors.begin(), errors.end(), QUORIX_ERR_TRANSFER_STOPPED), errors.end());
    // The capture thread has ended: nothing more arrives.
    EXPECT_FALSE(NextFrameMessage(200).has_value());

    // A start without a stop in between begins anew once the camera is back.
    ASSERT_EQ(QuorixEmu_Plug(0, 1), 1);
    ASSERT_EQ(StartCapture(trigger), 1);
    EXPECT_TRUE(NextFrame(trigger).has_value());
    ASSERT_EQ(Quorix_StopPreview(camera_), 1);
    while (NextFrameMessage(0)) {
    }
    ClearErrors();
  }
}

TEST_F(CaptureEnd, ADeviceSwitchIsRefusedWhileCaptureRunsAndTheClaimedSlotIsGivenBack) {
  for (bool trigger : {false, true}) {
    SCOPED_TRACE(trigger ? "trigger capture" : "continuous capture");
    ASSERT_EQ(StartCapture(trigger), 1);
    ASSERT_TRUE(NextFrame(trigger).has_value());
    EXPECT_EQ(Quorix_SetDeviceNumber(camera_, 1), 0);
    EXPECT_EQ(TakeErrors(), std::vector<int32_t>{QUORIX_ERR_NOT_READY});
    EXPECT_TRUE(NextFrame(trigger).has_value());  // the capture goes on unharmed
    ASSERT_EQ(Quorix_StopPreview(camera_), 1);
    while (NextFrameMessage(0)) {
    }
  }
  // Stopped, the switch works, and the slot of camera 0 is free for another camera object.
  EXPECT_EQ(Quorix_SetDeviceNumber(camera_, 1), 1);
  MessageWindow other_notify;
  MessageWindow other_frames;
  const QuorixHandle other = Quorix_Initialize(other_notify.handle());
  ASSERT_NE(other, 0);
  Quorix_SetColorMode(other, 8);
  Quorix_SetPreviewWindow(other, nullptr, 0, 0, 0, 0);
  EXPECT_EQ(Quorix_CallBackPreview(other, other_frames.handle(), nullptr, 0, 1), 1);
  EXPECT_EQ(Quorix_GetLastError(other), 0);
  EXPECT_EQ(Quorix_StopPreview(other), 1);
  EXPECT_EQ(Quorix_Release(other), 1);
  EXPECT_EQ(TakeErrors(), std::vector<int32_t>{});
}

TEST_F(CaptureEnd, TheSlotReleasedIsTheSlotClaimedWhenTheCameraGoesWhileStreaming) {
  // The first camera object streams from camera 1 and is released while it streams.
  ASSERT_EQ(Quorix_SetDeviceNumber(camera_, 1), 1);
  ASSERT_EQ(StartCapture(false), 1);
  ASSERT_TRUE(NextFrame().has_value());
  ASSERT_EQ(Quorix_Release(camera_), 1);
  camera_ = 0;
  // Camera 1 is free again for a new camera object.
  MessageWindow other_notify;
  MessageWindow other_frames;
  const QuorixHandle other = Quorix_Initialize(other_notify.handle());
  ASSERT_NE(other, 0);
  Quorix_SetColorMode(other, 8);
  Quorix_SetPreviewWindow(other, nullptr, 0, 0, 0, 0);
  ASSERT_EQ(Quorix_SetDeviceNumber(other, 1), 1);
  EXPECT_EQ(Quorix_CallBackPreview(other, other_frames.handle(), nullptr, 0, 1), 1);
  EXPECT_EQ(Quorix_GetLastError(other), 0);
  EXPECT_EQ(Quorix_Release(other), 1);
}

TEST_F(CaptureEnd, AFrameRecordReadAfterReleaseIsStillThere) {
  std::vector<uint8_t> buffer(static_cast<size_t>(RowBytes(kFullWidth, 8)) * kFullHeight);
  ASSERT_EQ(Quorix_CallBackPreview(camera_, frames_.handle(), buffer.data(),
                                   static_cast<int32_t>(buffer.size()), 1),
            1);
  const std::optional<PostedMessage> frame = NextFrame();
  ASSERT_TRUE(frame.has_value());
  ASSERT_EQ(Quorix_Release(camera_), 1);
  camera_ = 0;
  // The application reads its queued message after the release.
  const auto* info = reinterpret_cast<const QuorixFrameInfo*>(frame->wparam);
  EXPECT_EQ(info->size, 32u);
  EXPECT_EQ(info->width, kFullWidth);
  EXPECT_EQ(info->height, kFullHeight);
  EXPECT_EQ(info->bits_per_pixel, 8);
  EXPECT_EQ(info->buffer, buffer.data());
}

}  // namespace
}  // namespace quorix::test
