// The camera object's capture side where the C API cannot see it: operations on a camera whose
// initialisation never made a device object, the count of frames passed over, and the software
// trigger, which no export reaches.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "QuorixEmu.h"
#include "camera/quorix.h"
#include "device/quorix_m41_sdk.h"
#include "emulator/emulated_device_port.h"
#include "platform/module.h"
#include "scratch_settings.h"

namespace quorix {
namespace {

TEST(CaptureWithoutDevice, EveryOperationRecordsNotReady) {
  CQuorix camera;  // never initialised: no device object
  uint8_t byte = 0;
  int32_t valid = -1;
  const std::function<int32_t()> operations[] = {
      [&] { return camera.Capture(); },
      [&] { return camera.SnapShot(&byte, 1, 1); },
      [&] { return camera.GetImage(&byte, 1, 1); },
      [&] { return camera.StartPreview(); },
      [&] { return camera.StopPreview(); },
      [&] { return camera.Trigger(nullptr, nullptr, 0, 0); },
      [&] { return camera.SetRealExposureTime(75056); },
      [&] { return camera.GetRealExposureTime(&valid); },
      [&] { return camera.SetPreviewWindow(nullptr, 1, 2, 3, 4); },
      [&] { return camera.SetFilterValue(1, 0); },
      [&] { return camera.GetFilterValue(1, &valid); },
  };
  for (const auto& operation : operations) {
    valid = -1;
    EXPECT_EQ(operation(), 0);
    EXPECT_EQ(camera.GetLastError(), QUORIX_ERR_NOT_READY);
    EXPECT_EQ(camera.GetLastError(), 0);
    EXPECT_NE(valid, 1);
  }
}

// Frames are handed out one by one or several at once by the emulated camera, whatever the
// machine's speed: a consumer that keeps up passes over none; one that was held while three
// frames arrived jumps to the newest and counts what it passed over.
TEST(SkippedFrames, ASlowConsumerCountsTheFramesItPassedOver) {
  ASSERT_TRUE(EmulatorPort().Configure(1));
  // A fixed frame instead of the rendered scene keeps the camera fast under sanitizers too.
  const std::vector<uint8_t> frame(1360 * 1024, 0x40);
  ASSERT_TRUE(EmulatorPort().SetRawFrame(0, frame.data(), static_cast<uint32_t>(frame.size())));
  ASSERT_TRUE(EmulatorPort().AllowFrames(0, 0));
  test::ScratchSettings store;
  CQuorix camera;
  ASSERT_EQ(camera.Initialize(nullptr), 1);
  camera.color_mode = 0;
  camera.clock = 0;
  camera.wait_time_ms = 0;
  ASSERT_EQ(camera.SetPreviewWindow(nullptr, 0, 0, 0, 0), 1);
  ASSERT_EQ(camera.StartPreview(), 1);
  const CQuorixM41TQPLDSdk& ring = *camera.device();
  // Waits for an event of the capture, within a bound that only a hang reaches.
  const auto wait_until = [](const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition() && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return condition();
  };
  const int32_t slots = ring.buffer_count();
  ASSERT_EQ(slots, 4);

  // Keeping up: each frame is taken before the next arrives (read index catches up).
  int32_t newest = 0;
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(EmulatorPort().AllowFrames(0, 1));
    newest = (newest + 1) % slots;
    ASSERT_TRUE(
        wait_until([&] { return ring.write_index() == newest && ring.read_index() == newest; }));
  }
  EXPECT_EQ(camera.capture_statistics().Snapshot().frames_skipped, 0u);

  // Held by the frame lock while three frames arrive: it takes the first, passes over the next
  // and takes the newest (or, had it not yet been waiting when they came, passes over two).
  camera.WithFrameLock([&] {
    EXPECT_TRUE(EmulatorPort().AllowFrames(0, 3));
    newest = (newest + 3) % slots;
    EXPECT_TRUE(wait_until([&] { return ring.write_index() == newest; }));
  });
  ASSERT_TRUE(wait_until([&] { return ring.read_index() == newest; }));
  EXPECT_GE(camera.capture_statistics().Snapshot().frames_skipped, 1u);
  EXPECT_LE(camera.capture_statistics().Snapshot().frames_skipped, 2u);

  // Held while nine frames arrive, more than the ring holds: the transfer laps it, and every
  // frame it overwrote is counted as passed over too.
  camera.WithFrameLock([&] {
    const int64_t before = EmulatorPort().GetCounter(0, QUORIX_EMU_COUNTER_FRAMES_DELIVERED);
    EXPECT_TRUE(EmulatorPort().AllowFrames(0, 9));
    EXPECT_TRUE(wait_until([&] {
      return EmulatorPort().GetCounter(0, QUORIX_EMU_COUNTER_FRAMES_DELIVERED) == before + 9;
    }));
  });
  const auto every_frame_accounted = [&] {
    const StreamStatisticsSnapshot s = camera.capture_statistics().Snapshot();
    return s.frames_delivered == 17 && s.frames_converted + s.frames_skipped == 17;
  };
  EXPECT_TRUE(wait_until(every_frame_accounted));
  EXPECT_EQ(camera.capture_statistics().Snapshot().last_sequence, 17u);
  ASSERT_EQ(camera.StopPreview(), 1);
  EXPECT_EQ(camera.GetLastError(), 0);
}

// Trigger capture released by the model control's software trigger instead of the external
// input: one frame per trigger, none without, and the trigger mode stays on.
TEST(SoftwareTrigger, EachTriggerReleasesOneFrameInTriggerCapture) {
  ASSERT_TRUE(EmulatorPort().Configure(1));
  ASSERT_TRUE(EmulatorPort().SetSpeed(20.0));
  test::ScratchSettings store;
  CQuorix camera;
  ASSERT_EQ(camera.Initialize(nullptr), 1);
  camera.color_mode = 0;
  camera.clock = 0;
  ASSERT_EQ(camera.SetPreviewWindow(nullptr, 0, 0, 0, 0), 1);
  std::vector<uint8_t> buffer(1360 * 1024);
  const auto delivered = [] {
    return EmulatorPort().GetCounter(0, QUORIX_EMU_COUNTER_FRAMES_DELIVERED);
  };
  const auto wait_for = [&](int64_t frames) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (delivered() < frames && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // A few milliseconds more: a second frame for the same trigger would show by then.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    return delivered();
  };
  ASSERT_EQ(camera.Trigger(nullptr, buffer.data(), static_cast<int32_t>(buffer.size()), 1), 1);
  // Longer than the driver's trigger wait (3000 ms of camera time): no trigger, no frame.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(delivered(), 0);
  for (int64_t i = 1; i <= 3; ++i) {
    ASSERT_EQ(camera.device()->SoftwareTrigger(), 1);
    EXPECT_EQ(wait_for(i), i);
    EXPECT_EQ(EmulatorPort().ReadControllerRegister(0, 11) & 1, 1);
  }
  EXPECT_EQ(camera.image_ready, 1);
  ASSERT_EQ(camera.StopPreview(), 1);
  EXPECT_EQ(camera.GetLastError(), 0);
}

// A slot claimed by another live process holds the camera; a claim left by a process that has
// ended (killed while streaming) does not, on Linux where the slot names the process id.
TEST(DeviceSlotClaims, AClaimHoldsTheCameraOnlyWhileItsProcessRuns) {
  ASSERT_TRUE(EmulatorPort().Configure(1));
  ASSERT_TRUE(EmulatorPort().SetSpeed(20.0));
  test::ScratchSettings store;
  CQuorix camera;
  ASSERT_EQ(camera.Initialize(nullptr), 1);
  camera.color_mode = 0;
  DeviceSlot* slot = camera.shared_section().Slot(0);
  ASSERT_NE(slot, nullptr);
  const DeviceSlot saved = *slot;
  std::vector<uint8_t> image(1360 * 1024);
  slot->owner_window = 0x1234;
  slot->owner_module = platform::ProcessModuleHandle();  // this process: alive
  EXPECT_EQ(camera.SnapShot(image.data(), static_cast<int32_t>(image.size()), 1), 0);
  EXPECT_EQ(camera.GetLastError(), QUORIX_ERR_NOT_READY);
  EXPECT_EQ(camera.GetLastError(), QUORIX_ERR_NOT_PRESENT);
#if !defined(_WIN32)
  slot->owner_module = 4194305;  // above the largest process id Linux hands out
  EXPECT_EQ(camera.SnapShot(image.data(), static_cast<int32_t>(image.size()), 1), 1);
  EXPECT_EQ(camera.GetLastError(), 0);
#endif
  *slot = saved;
}

}  // namespace
}  // namespace quorix
