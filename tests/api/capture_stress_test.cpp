// Capture under fire from several threads at once: one thread starts and stops continuous and
// trigger capture, others change settings, switch cameras, save images, and release the camera
// handle to replace it with a new one. Nothing may crash, race (the sanitizer builds), hang or leak
// a camera claim. QUORIX_STRESS_SECONDS sets how long it runs (soak runs give it minutes).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "emulated_camera.h"
#include "fixed_frames.h"
#include "scratch_folder.h"

namespace quorix::test {
namespace {

constexpr int kDefaultSeconds = 4;

std::chrono::seconds StressTime() {
  const char* text = std::getenv("QUORIX_STRESS_SECONDS");
  const int seconds = text != nullptr ? std::atoi(text) : 0;
  return std::chrono::seconds(seconds > 0 ? seconds : kDefaultSeconds);
}

// Empties a window's queue so that a long run does not pile messages up.
void Drain(MessageWindow& window) {
  while (window.Next(0)) {
  }
}

class CaptureStress : public EmulatedCameraTest {
 protected:
  void SetUp() override {
    EmulatedCameraTest::SetUp();
    UseFixedFrames(2);
    ASSERT_EQ(Quorix_EnumDevice(camera_, names_), 2);
    Prepare(camera_);
    current_ = camera_;
    camera_ = 0;  // the releasing thread owns the handles from here on
  }

  void TearDown() override { Quorix_Release(current_.load()); }

  static void Prepare(QuorixHandle camera) {
    Quorix_SetColorMode(camera, 8);
    Quorix_SetWaitTime(camera, 0);
    Quorix_SetPreviewWindow(camera, nullptr, 0, 0, 0, 0);
  }

  char names_[10 * 256] = {};
  std::atomic<QuorixHandle> current_{0};
};

TEST_F(CaptureStress, StartsStopsSettersSwitchesSavesAndReleasesTogether) {
  const auto end = std::chrono::steady_clock::now() + StressTime();
  const auto running = [&] { return std::chrono::steady_clock::now() < end; };
  ScratchFolder folder;
  std::atomic<int> frames{0};
  const int32_t size = RowBytes(kFullWidth, 24) * kFullHeight;
  // A buffer handed to one camera object is used again only after that object was released (two
  // handle changes later), as an application must: until then its capture may write it. So the
  // buffers outlive every thread: when the streamer ends, the releaser may still be inside the
  // Quorix_Release that ends the capture writing the streamer's last buffer.
  std::vector<uint8_t> buffers[3];
  for (auto& b : buffers) b.resize(static_cast<size_t>(size));

  std::thread streamer([&] {
    QuorixHandle last = 0;
    size_t turn = 0;
    for (int i = 0; running(); ++i) {
      const QuorixHandle camera = current_.load();
      if (camera != last) turn = (turn + 1) % 3;
      last = camera;
      std::vector<uint8_t>& buffer = buffers[turn];
      switch (i % 4) {
        case 0:
        case 1:
          if (Quorix_CallBackPreview(camera, frames_.handle(), buffer.data(), size, i & 1) == 1) {
            for (int k = 0; k < 2; ++k) {
              const auto message = frames_.Next(200);
              if (message && message->wparam != 0) ++frames;
            }
          }
          break;
        case 2:
          if (Quorix_Trigger(camera, frames_.handle(), buffer.data(), size, 1) == 1) {
            QuorixEmu_Trigger(0);
            QuorixEmu_Trigger(1);
            frames_.Next(100);
          }
          break;
        case 3:
          Quorix_SnapShot(camera, buffer.data(), size, 1);
          break;
      }
      Quorix_StopPreview(camera);
      Drain(frames_);
    }
  });

  std::thread setter([&] {
    std::vector<uint8_t> image(static_cast<size_t>(RowBytes(kFullWidth, 24)) * kFullHeight);
    for (int32_t i = 0; running(); ++i) {
      const QuorixHandle camera = current_.load();
      Quorix_SetMirrorH(camera, i & 1);
      Quorix_SetMirrorV(camera, (i >> 1) & 1);
      Quorix_SetGlobalGain(camera, 400 + i % 200);
      Quorix_SetExposureTime(camera, 60 + i % 20);
      Quorix_SetBrightness(camera, i % 50);
      Quorix_SetCaptureWindowEx(camera, kFullWidth, 0, kFullWidth - 16 * (i % 2), kFullHeight, 0,
                                kFullHeight);
      Quorix_SetColorMode(camera, i % 3 == 0 ? 24 : 8);
      Quorix_SetDeviceNumber(camera, i % 2);
      Quorix_GetImage(camera, image.data(), static_cast<int32_t>(image.size()), 1);
      if (i % 8 == 0) {
        Quorix_SaveImage(camera, folder.Path("frame.bmp").c_str(), QUORIX_FILE_BMP);
      }
      int32_t valid = 0;
      Quorix_ReadRegister(camera, 6, &valid);
      Quorix_GetHalfClock(camera, &valid);
    }
  });

  std::thread releaser([&] {
    while (running()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(150));  // pacing only
      const QuorixHandle fresh = Quorix_Initialize(notify_.handle());
      if (fresh == 0) continue;
      Prepare(fresh);
      Quorix_Release(current_.exchange(fresh));
      Drain(notify_);
    }
  });

  streamer.join();
  setter.join();
  releaser.join();
  Drain(notify_);

  // Every camera object that streamed gave its slot back: a new one streams from either camera.
  Quorix_Release(current_.exchange(0));
  MessageWindow notify;
  const QuorixHandle last = Quorix_Initialize(notify.handle());
  ASSERT_NE(last, 0);
  current_ = last;
  Prepare(last);
  for (int32_t number : {0, 1}) {
    SCOPED_TRACE(number);
    ASSERT_EQ(Quorix_SetDeviceNumber(last, number), 1);
    ASSERT_EQ(Quorix_CallBackPreview(last, frames_.handle(), nullptr, 0, 1), 1);
    bool framed = false;
    // Generous: a loaded machine under a sanitizer may take seconds for a frame.
    for (auto message = frames_.Next(30000); message && !framed; message = frames_.Next(30000)) {
      framed = message->message == QUORIX_MSG_FRAME && message->wparam != 0;
    }
    EXPECT_TRUE(framed);
    EXPECT_EQ(Quorix_StopPreview(last), 1);
    Drain(frames_);
  }
  EXPECT_EQ(Quorix_GetLastError(last), 0);
  RecordProperty("frames", frames.load());
}

}  // namespace
}  // namespace quorix::test
