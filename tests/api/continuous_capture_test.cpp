// Continuous capture: frame messages and their record, copies, frame errors, frame rate,
// sequence, unplugging, and settings changed while frames flow.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "emulated_camera.h"

namespace quorix::test {
namespace {

class ContinuousCapture : public EmulatedCameraTest {
 protected:
  void SetUp() override {
    EmulatedCameraTest::SetUp();
    Quorix_SetPreviewWindow(camera_, nullptr, 0, 0, 0, 0);
  }

  // Sequence number of the finished 8-bit image (colour mode 0 keeps the raw frame, whose first
  // four pixels carry it).
  uint32_t SequenceOfLastImage() {
    std::vector<uint8_t> image(static_cast<size_t>(kFullWidth) * kFullHeight);
    if (Quorix_GetImage(camera_, image.data(), static_cast<int32_t>(image.size()), 1) != 1) {
      return 0;
    }
    uint32_t sequence = 0;
    std::memcpy(&sequence, image.data(), sizeof sequence);
    return sequence;
  }
};

TEST_F(ContinuousCapture, EachFramePostsItsRecordAndCopiesInTheAskedRowOrder) {
  ASSERT_EQ(Quorix_SetColorMode(camera_, 24), 1);
  const int32_t row = RowBytes(kFullWidth, 24);
  const int32_t size = row * kFullHeight;
  for (int32_t top_down : {1, 0}) {
    SCOPED_TRACE(top_down);
    std::vector<uint8_t> buffer(static_cast<size_t>(size));
    ASSERT_EQ(Quorix_CallBackPreview(camera_, frames_.handle(), buffer.data(), size, top_down), 1);
    std::vector<PostedMessage> seen;
    ASSERT_TRUE(WaitFrames(3, &seen));
    ASSERT_EQ(Quorix_StopPreview(camera_), 1);
    for (const PostedMessage& m : seen) {
      EXPECT_EQ(m.message, static_cast<uint32_t>(QUORIX_MSG_FRAME));
      EXPECT_EQ(m.wparam, seen.front().wparam);
      EXPECT_EQ(m.lparam, 0);
    }
    // The record lives in the library; read it once the capture thread has ended.
    const auto* info = reinterpret_cast<const QuorixFrameInfo*>(seen.front().wparam);
    EXPECT_EQ(info->size, 32u);
    EXPECT_EQ(info->width, kFullWidth);
    EXPECT_EQ(info->height, kFullHeight);
    EXPECT_EQ(info->bits_per_pixel, 24);
    EXPECT_EQ(info->buffer, buffer.data());

    // The last copy is the finished image, in the asked order.
    std::vector<uint8_t> in_memory_order(static_cast<size_t>(size));
    ASSERT_EQ(Quorix_GetImage(camera_, in_memory_order.data(), size, 1), 1);
    for (int32_t y = 0; y < kFullHeight; y += 97) {
      const int32_t memory_row = top_down ? y : kFullHeight - 1 - y;
      ASSERT_EQ(std::memcmp(buffer.data() + static_cast<size_t>(y) * row,
                            in_memory_order.data() + static_cast<size_t>(memory_row) * row,
                            static_cast<size_t>(row)),
                0)
          << "row " << y;
    }
  }
  EXPECT_EQ(TakeErrors(), std::vector<int32_t>{});
}

TEST_F(ContinuousCapture, ATooSmallBufferGivesAFrameErrorPerFrameAndLeavesTheLockFree) {
  const int32_t size = RowBytes(kFullWidth, 8) * kFullHeight - 1;
  std::vector<uint8_t> buffer(static_cast<size_t>(size));
  ASSERT_EQ(Quorix_CallBackPreview(camera_, frames_.handle(), buffer.data(), size, 1), 1);
  for (int i = 0; i < 3; ++i) {
    const auto message = NextFrameMessage();
    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(message->message, static_cast<uint32_t>(QUORIX_MSG_FRAME));
    EXPECT_EQ(message->wparam, 0u);
    EXPECT_EQ(message->lparam, QUORIX_ERR_MEMORY);
  }
  // Another thread gets the frame lock between frames.
  std::vector<uint8_t> image(static_cast<size_t>(size) + 1);
  int32_t copied = 0;
  std::thread reader([&] {
    copied = Quorix_GetImage(camera_, image.data(), static_cast<int32_t>(image.size()), 1);
  });
  reader.join();
  EXPECT_EQ(copied, 1);
  ASSERT_EQ(Quorix_StopPreview(camera_), 1);
  const std::vector<int32_t> errors = TakeErrors();
  EXPECT_GE(errors.size(), 3u);
  for (int32_t error : errors) EXPECT_EQ(error, QUORIX_ERR_MEMORY);
}

TEST_F(ContinuousCapture, SequenceNumbersOnlyIncreaseAndTheRateIsInTenths) {
  ASSERT_EQ(Quorix_CallBackPreview(camera_, frames_.handle(), nullptr, 0, 1), 1);
  uint32_t previous = 0;
  int32_t increases = 0;
  std::vector<PostedMessage> seen;
  const auto start = std::chrono::steady_clock::now();
  // Over a second, for the rate, and at least four new frames, however slowly a busy machine
  // renders them (under ThreadSanitizer 1.3 s once held only three).
  while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(1300) ||
         increases <= 3) {
    ASSERT_TRUE(WaitFrames(1, &seen));
    const uint32_t sequence = SequenceOfLastImage();
    EXPECT_GE(sequence, previous);
    increases += sequence > previous ? 1 : 0;
    previous = sequence;
  }
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start);
  ASSERT_EQ(Quorix_StopPreview(camera_), 1);
  EXPECT_GT(increases, 3);
  // After more than a second the record carries the rate in tenths of frames per second. It is
  // the rate of the capture's last whole second, the test's is that of the whole run: on a busy
  // machine the two differ by up to about twice, where a wrong unit would be ten times.
  const double seen_tenths = static_cast<double>(seen.size()) * 10000.0 / elapsed.count();
  const auto* info = reinterpret_cast<const QuorixFrameInfo*>(seen.back().wparam);
  EXPECT_GT(info->frame_rate, 0.33 * seen_tenths);
  EXPECT_LT(info->frame_rate, 3.0 * seen_tenths);
  EXPECT_EQ(TakeErrors(), std::vector<int32_t>{});
}

TEST_F(ContinuousCapture, UnpluggingEndsTheCaptureThreadAndAReplugCapturesAgain) {
  ASSERT_EQ(Quorix_CallBackPreview(camera_, frames_.handle(), nullptr, 0, 1), 1);
  ASSERT_TRUE(WaitFrames(2));
  ASSERT_EQ(QuorixEmu_Plug(0, 0), 1);
  bool stopped = false;
  while (!stopped) {
    const auto message = NextFrameMessage();
    if (!message) break;
    stopped = message->wparam == 0 && message->lparam == QUORIX_ERR_TRANSFER_STOPPED;
  }
  EXPECT_TRUE(stopped);
  // The thread has ended: nothing more arrives.
  EXPECT_FALSE(NextFrameMessage(200).has_value());
  int32_t stopped_result = 0;
  const auto stop_time = TimeOf([&] { stopped_result = Quorix_StopPreview(camera_); });
  EXPECT_EQ(stopped_result, 1);
  EXPECT_LT(stop_time.count(), 2000);
  const std::vector<int32_t> errors = TakeErrors();
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors.front(), QUORIX_ERR_TRANSFER_STOPPED);

  ASSERT_EQ(QuorixEmu_Plug(0, 1), 1);
  ASSERT_EQ(Quorix_CallBackPreview(camera_, frames_.handle(), nullptr, 0, 1), 1);
  EXPECT_TRUE(WaitFrames(2));
  EXPECT_EQ(Quorix_StopPreview(camera_), 1);
}

TEST_F(ContinuousCapture, AStopReturnsWhileTheCameraStalls) {
  ASSERT_EQ(Quorix_CallBackPreview(camera_, frames_.handle(), nullptr, 0, 1), 1);
  ASSERT_TRUE(WaitFrames(1));
  // The next frame read hangs far beyond every wait limit of the library.
  ASSERT_EQ(QuorixEmu_InjectFault(0, QUORIX_EMU_FAULT_STALL, 600000), 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  int32_t result = 0;
  const auto stop_time = TimeOf([&] { result = Quorix_StopPreview(camera_); });
  EXPECT_EQ(result, 1);
  EXPECT_LT(stop_time.count(), 1000);
}

TEST_F(ContinuousCapture, SettingsChangedFromAnotherThreadWhileFramesFlow) {
  ASSERT_EQ(Quorix_CallBackPreview(camera_, frames_.handle(), nullptr, 0, 1), 1);
  std::atomic<bool> done{false};
  std::thread changer([&] {
    for (int32_t i = 0; !done; ++i) {
      Quorix_SetBrightness(camera_, i % 50);
      Quorix_SetGamma(camera_, 80 + i % 40);
      Quorix_SetBayerGainRed(camera_, 90 + i % 30);
      Quorix_SetSharpness(camera_, i % 3);
      Quorix_SetGlobalGain(camera_, 400 + i % 200);
      Quorix_SetExposureTime(camera_, 60 + i % 20);
      Quorix_SetWaitTime(camera_, i % 2);
      Quorix_SetMirrorH(camera_, i % 2);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  EXPECT_TRUE(WaitFrames(6));
  done = true;
  changer.join();
  EXPECT_EQ(Quorix_StopPreview(camera_), 1);
  EXPECT_EQ(TakeErrors(), std::vector<int32_t>{});
}

// The colour mode may change at any time: a running capture keeps the mode it started with (its
// images, records and copies stay whole), and the next start takes the new one.
TEST_F(ContinuousCapture, AColourModeSetWhileFramesFlowIsUsedFromTheNextStart) {
  ASSERT_EQ(Quorix_SetColorMode(camera_, 8), 1);
  const int32_t gray_size = RowBytes(kFullWidth, 8) * kFullHeight;
  std::vector<uint8_t> buffer(static_cast<size_t>(RowBytes(kFullWidth, 24) * kFullHeight));
  ASSERT_EQ(Quorix_CallBackPreview(camera_, frames_.handle(), buffer.data(), gray_size, 1), 1);
  ASSERT_TRUE(WaitFrames(1));
  ASSERT_EQ(Quorix_SetColorMode(camera_, 24), 1);
  EXPECT_EQ(Quorix_GetColorMode(camera_), 24);
  std::vector<PostedMessage> seen;
  ASSERT_TRUE(WaitFrames(3, &seen));
  // The running capture's image, in the size it has.
  EXPECT_EQ(Quorix_GetImage(camera_, buffer.data(), gray_size, 1), 1);
  ASSERT_EQ(Quorix_StopPreview(camera_), 1);
  const auto* info = reinterpret_cast<const QuorixFrameInfo*>(seen.back().wparam);
  EXPECT_EQ(info->bits_per_pixel, 8);

  const int32_t color_size = RowBytes(kFullWidth, 24) * kFullHeight;
  ASSERT_EQ(Quorix_CallBackPreview(camera_, frames_.handle(), buffer.data(), color_size, 1), 1);
  ASSERT_TRUE(WaitFrames(2));
  ASSERT_EQ(Quorix_StopPreview(camera_), 1);
  EXPECT_EQ(info->bits_per_pixel, 24);
  EXPECT_EQ(TakeErrors(), std::vector<int32_t>{});
}

}  // namespace
}  // namespace quorix::test
