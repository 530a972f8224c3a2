// QuorixExt.h: stream statistics of a capture run, frame delivery, error texts and buffer sizes.
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "QuorixEmu.h"
#include "QuorixExt.h"
#include "emulated_camera.h"

namespace quorix::test {
namespace {

// Steady-clock microseconds. The statistics test compares this with last_arrival_us, so both must
// count from the same epoch.
uint64_t NowMicroseconds() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

class Extensions : public EmulatedCameraTest {
 protected:
  void SetUp() override {
    EmulatedCameraTest::SetUp();
    Quorix_SetPreviewWindow(camera_, nullptr, 0, 0, 0, 0);
  }

  // size is set to the full record, so the call fills every field. A failed call fails the test
  // and returns the zeroed record.
  QuorixExtStreamStatistics Statistics() {
    QuorixExtStreamStatistics s{};
    s.size = sizeof s;
    EXPECT_EQ(QuorixExt_GetStreamStatistics(camera_, &s), 1);
    return s;
  }

  // Streams until `frames` frame messages came, then stops; the statistics after the stop.
  QuorixExtStreamStatistics StreamFrames(int32_t frames, uint64_t* started_us = nullptr) {
    // Size of a top-down frame (second argument 1). The capture below is started with that same
    // buffer size and row order.
    const int64_t size = QuorixExt_GetBufferSize(camera_, 1, nullptr);
    std::vector<uint8_t> buffer(static_cast<size_t>(size));
    if (started_us != nullptr) *started_us = NowMicroseconds();
    EXPECT_EQ(Quorix_CallBackPreview(camera_, frames_.handle(), buffer.data(),
                                     static_cast<int32_t>(size), 1),
              1);
    // capturing reads 1 while the run is going. The statistics returned after the stop must show
    // 0.
    EXPECT_EQ(Statistics().capturing, 1u);
    EXPECT_TRUE(WaitFrames(frames));
    EXPECT_EQ(Quorix_StopPreview(camera_), 1);
    return Statistics();
  }
};

TEST_F(Extensions, StatisticsCountTheFramesOfTheRunAndStartAgainWithTheNext) {
  uint64_t started = 0;
  // started is taken before the capture starts, and stopped is taken after the stop, so the last
  // arrival has to fall between them.
  const QuorixExtStreamStatistics first = StreamFrames(5, &started);
  const uint64_t stopped = NowMicroseconds();
  EXPECT_EQ(first.capturing, 0u);
  EXPECT_GE(first.frames_converted, 5u);
  // Every delivered frame is accounted for exactly once: converted, skipped, or a failed read.
  EXPECT_EQ(first.frames_delivered,
            first.frames_converted + first.frames_skipped + first.failed_reads);
  EXPECT_GE(first.last_sequence, first.frames_converted);
  EXPECT_LE(first.last_sequence, first.frames_delivered);
  EXPECT_EQ(first.failed_reads, 0u);
  EXPECT_GE(first.last_arrival_us, started);
  EXPECT_LE(first.last_arrival_us, stopped);

  // The counters keep their values after the stop and start from 0 with the next run.
  EXPECT_EQ(Statistics().frames_converted, first.frames_converted);
  const QuorixExtStreamStatistics second = StreamFrames(2);
  EXPECT_GE(second.frames_converted, 2u);
  // Proves the counters start again from 0. Without the reset, a first run of 5 frames plus at
  // least 2 more would give 7 or more, and the test requires fewer.
  EXPECT_LT(second.frames_converted, first.frames_converted + 2);
  EXPECT_GT(second.last_arrival_us, first.last_arrival_us);
}

// Newest frame first until asked otherwise; only the two delivery values and known handles are
// taken, and a refused call leaves the choice as it was. A run with every frame in order keeps
// the statistics' account.
TEST_F(Extensions, FrameDeliveryTakesTheTwoChoicesForKnownCamerasOnly) {
  EXPECT_EQ(QuorixExt_GetFrameDelivery(camera_), QUORIX_EXT_DELIVER_NEWEST);
  struct Case {
    QuorixHandle camera;
    int32_t delivery;
    int32_t result;
    int32_t after;
  };
  // Assumed to be no camera: 1000 above the only handle this test made.
  const QuorixHandle unknown = camera_ + 1000;
  // after is always read from camera_, so each refused call (a bad value, or an unknown or 0
  // handle) must leave the setting unchanged.
  const Case cases[] = {
      {camera_, QUORIX_EXT_DELIVER_EVERY_FRAME, 1, QUORIX_EXT_DELIVER_EVERY_FRAME},
      {camera_, 2, 0, QUORIX_EXT_DELIVER_EVERY_FRAME},
      {camera_, -1, 0, QUORIX_EXT_DELIVER_EVERY_FRAME},
      {unknown, QUORIX_EXT_DELIVER_NEWEST, 0, QUORIX_EXT_DELIVER_EVERY_FRAME},
      {0, QUORIX_EXT_DELIVER_NEWEST, 0, QUORIX_EXT_DELIVER_EVERY_FRAME},
      {camera_, QUORIX_EXT_DELIVER_NEWEST, 1, QUORIX_EXT_DELIVER_NEWEST},
      {camera_, QUORIX_EXT_DELIVER_EVERY_FRAME, 1, QUORIX_EXT_DELIVER_EVERY_FRAME},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QuorixExt_SetFrameDelivery(c.camera, c.delivery), c.result) << c.delivery;
    EXPECT_EQ(QuorixExt_GetFrameDelivery(camera_), c.after) << c.delivery;
  }
  EXPECT_EQ(QuorixExt_GetFrameDelivery(unknown), -1);
  EXPECT_EQ(Quorix_GetLastError(camera_), 0);  // nothing recorded

  // The run uses every-frame delivery, and the frame accounting must still balance under it.
  const QuorixExtStreamStatistics run = StreamFrames(5);
  EXPECT_GE(run.frames_converted, 5u);
  EXPECT_EQ(run.frames_delivered, run.frames_converted + run.frames_skipped + run.failed_reads);
  EXPECT_EQ(QuorixExt_GetFrameDelivery(camera_), QUORIX_EXT_DELIVER_EVERY_FRAME);
}

TEST_F(Extensions, PngCompressionTakesTheTwoChoicesForKnownCamerasOnly) {
  // Fast compression is the default for a new camera.
  EXPECT_EQ(QuorixExt_GetPngCompression(camera_), QUORIX_EXT_PNG_FAST);
  const QuorixHandle unknown = camera_ + 1000;
  const struct {
    QuorixHandle camera;
    int32_t compression;
    int32_t result;
    int32_t after;
  } cases[] = {
      {camera_, QUORIX_EXT_PNG_SMALL, 1, QUORIX_EXT_PNG_SMALL},
      {camera_, 2, 0, QUORIX_EXT_PNG_SMALL},
      {camera_, -1, 0, QUORIX_EXT_PNG_SMALL},
      {unknown, QUORIX_EXT_PNG_FAST, 0, QUORIX_EXT_PNG_SMALL},
      {0, QUORIX_EXT_PNG_FAST, 0, QUORIX_EXT_PNG_SMALL},
      {camera_, QUORIX_EXT_PNG_FAST, 1, QUORIX_EXT_PNG_FAST},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(QuorixExt_SetPngCompression(c.camera, c.compression), c.result) << c.compression;
    EXPECT_EQ(QuorixExt_GetPngCompression(camera_), c.after) << c.compression;
  }
  // An unknown handle reads -1. None of these calls, refused or not, records an error.
  EXPECT_EQ(QuorixExt_GetPngCompression(unknown), -1);
  EXPECT_EQ(Quorix_GetLastError(camera_), 0);  // nothing recorded
}

TEST_F(Extensions, StatisticsFillNoMoreThanTheCallersRecordAndRefuseBadArguments) {
  StreamFrames(1);
  // A caller built against a shorter record: bytes past its size stay untouched.
  unsigned char record[sizeof(QuorixExtStreamStatistics) + 8];
  std::memset(record, 0xAB, sizeof record);
  // The size of a caller's record that ends just before frames_skipped. Every byte from that
  // offset on must keep its 0xAB.
  const uint32_t short_size = offsetof(QuorixExtStreamStatistics, frames_skipped);
  std::memcpy(record, &short_size, sizeof short_size);
  ASSERT_EQ(
      QuorixExt_GetStreamStatistics(camera_, reinterpret_cast<QuorixExtStreamStatistics*>(record)),
      1);
  for (size_t i = short_size; i < sizeof record; ++i) ASSERT_EQ(record[i], 0xAB) << i;

  QuorixExtStreamStatistics s{};
  // Four bytes is refused, as are a null record and an unknown or 0 handle below, all without
  // reporting anything.
  s.size = 4;
  EXPECT_EQ(QuorixExt_GetStreamStatistics(camera_, &s), 0);
  EXPECT_EQ(QuorixExt_GetStreamStatistics(camera_, nullptr), 0);
  s.size = sizeof s;
  EXPECT_EQ(QuorixExt_GetStreamStatistics(0, &s), 0);
  EXPECT_EQ(QuorixExt_GetStreamStatistics(camera_ + 1000, &s), 0);
  // Nothing is recorded or posted: the error history stays as the application left it.
  EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(Extensions, BufferSizeFollowsTheColourModeAndCaptureWindowInBothRowOrders) {
  struct Case {
    int32_t bits;
    int32_t width;
    int32_t height;
    int32_t row_bytes;
  };
  // row_bytes follows RowBytes in emulated_camera.h. For 8 bits at width 641 it is (641 + 3) & ~3
  // = 644, for 24 bits 1923 is padded to 1924, and for 48 bits at width 8 it is 6 × 8 = 48.
  const Case cases[] = {
      {8, 1360, 1024, 1360},  {16, 1360, 1024, 2720}, {24, 1360, 1024, 4080},
      {32, 1360, 1024, 5440}, {48, 1360, 1024, 8160}, {64, 1360, 1024, 10880},
      {8, 641, 480, 644},     {24, 641, 3, 1924},     {48, 8, 8, 48},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bits << " bits, " << c.width << " x " << c.height);
    ASSERT_EQ(Quorix_SetColorMode(camera_, c.bits), 1);
    // The arguments are the full width, x, width, the full height, y, height, with the window
    // placed at 0, 0.
    ASSERT_EQ(Quorix_SetCaptureWindowEx(camera_, 1360, 0, c.width, 1024, 0, c.height), 1);
    for (int32_t top_down : {0, 1}) {
      int32_t row_bytes = 0;
      EXPECT_EQ(QuorixExt_GetBufferSize(camera_, top_down, &row_bytes),
                int64_t{c.row_bytes} * c.height);
      EXPECT_EQ(row_bytes, c.row_bytes);
    }
  }
  // The size is what a snapshot really needs: one byte less is refused.
  const auto size = static_cast<int32_t>(QuorixExt_GetBufferSize(camera_, 1, nullptr));
  std::vector<uint8_t> buffer(static_cast<size_t>(size));
  EXPECT_EQ(Quorix_SnapShot(camera_, buffer.data(), size, 1), 1);
  for (int32_t e : TakeErrors()) ADD_FAILURE() << "error " << e;
  // One byte less than the reported size is refused. The next line discards the error that refusal
  // recorded.
  EXPECT_EQ(Quorix_SnapShot(camera_, buffer.data(), size - 1, 0), 0);
  TakeErrors();
  EXPECT_EQ(QuorixExt_GetBufferSize(0, 1, nullptr), 0);
}

// A refused (or empty) window stays stored; no buffer size fits it, whatever the mode (no
// overflow).
TEST_F(Extensions, BufferSizeOfAWindowThatCannotBeCapturedIsZero) {
  struct Window {
    int32_t x, width, y, height;
  };
  // Covers extreme, negative and zero sizes, windows past 1360 or 1024 (x 8 plus width 1360
  // reaches 1368), and bad origins. At 64 bits, a row of INT32_MAX pixels alone would be 8 ×
  // 2147483647 bytes.
  const Window windows[] = {
      {0, INT32_MIN, 0, 1},   {0, INT32_MAX, 0, INT32_MAX},
      {0, -8, 0, 1024},       {0, 1361, 0, 1024},
      {0, 1360, 0, 1025},     {8, 1360, 0, 1024},
      {0, 16, INT32_MAX, 16}, {-2, 16, 0, 16},
      {0, 0, 0, 1024},
  };
  for (const Window& w : windows) {
    SCOPED_TRACE(testing::Message()
                 << w.width << " x " << w.height << " at " << w.x << ", " << w.y);
    // The result is not checked: per the test's comment, even a refused window stays stored and is
    // what the size is computed from.
    Quorix_SetCaptureWindowEx(camera_, 1360, w.x, w.width, 1024, w.y, w.height);  // stored
    for (int32_t bits : {8, 64}) {
      ASSERT_EQ(Quorix_SetColorMode(camera_, bits), 1);
      int32_t row_bytes = -1;
      EXPECT_EQ(QuorixExt_GetBufferSize(camera_, 1, &row_bytes), 0);
      // Even on a zero result, row_bytes is written as 0 rather than left at -1.
      EXPECT_EQ(row_bytes, 0);
    }
  }
  // Discards whatever errors the refused windows recorded.
  TakeErrors();
}

TEST(ExtensionsErrorText, EveryErrorNumberHasWordsAndUnknownNumbersSaySo) {
  // With a camera at hand: without driver and emulation some texts say that instead (the samples'
  // test of a program without a driver shows them).
  ASSERT_EQ(QuorixEmu_Configure(1), 1);
  // 10 is not among the known numbers; it appears below among the ones that must read "unknown
  // error".
  const int32_t known[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13};
  for (int32_t error : known) {
    const std::string text = QuorixExt_ErrorText(error);
    EXPECT_FALSE(text.empty()) << error;
    EXPECT_NE(text, "unknown error") << error;
  }
  EXPECT_STREQ(QuorixExt_ErrorText(2), "camera not present or in use by another program");
  for (int32_t error : {-1, 10, 14, 1000, INT32_MIN, INT32_MAX}) {
    EXPECT_STREQ(QuorixExt_ErrorText(error), "unknown error") << error;
  }
}

}  // namespace
}  // namespace quorix::test
