#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "file_readers.h"
#include "file_size_limit.h"
#include "image/image_buffer.h"
#include "output/avi_frame.h"
#include "output/avi_recorder.h"
#include "test_files.h"

namespace quorix {
namespace {

std::atomic<uint32_t> g_now_ms{0};
uint32_t FakeClock() {
  return g_now_ms.load();
}

template <typename Condition>
bool WaitFor(Condition condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// A camera stand-in: a 24-bit finished image of 20 x 10 and the conversion the camera runs
// under its frame lock.
class Recorder : public testing::Test {
 protected:
  static constexpr int32_t kWidth = 20, kHeight = 10;

  void SetUp() override {
    ASSERT_EQ(finished_.Create(kWidth, kHeight, 24), 1);
    test::FillPattern(finished_, false);
    g_now_ms = 0;
  }
  AviRecorder::FrameSource Source() {
    return [this](WorkImage& frame) { return ConvertAviFrame(ViewOf(finished_), frame); };
  }
  // The capture thread announces a frame at `at_ms`; returns once the recorder wrote it.
  void DeliverFrame(AviRecorder& recorder, uint32_t at_ms) {
    const uint32_t before = recorder.frames_written();
    g_now_ms = at_ms;
    recorder.NotifyNewFrame();
    ASSERT_TRUE(WaitFor([&] { return recorder.frames_written() == before + 1; }));
  }

  test::ScratchFolder folder_;
  CImageBuffer finished_;
};

TEST_F(Recorder, EndsAfterItsDurationWithTheMeasuredRate) {
  const std::string path = folder_.Path("timed.avi");
  g_now_ms = 5000;  // the clock at the start: no time passes before the first frame
  AviRecorder recorder(FakeClock);
  ASSERT_EQ(recorder.Start(path.c_str(), kWidth, kHeight, 24, 999, Source()),
            AviRecorder::StartResult::kStarted);
  // 30 frames, the last 1000 ms after the first: 30 frames per second.
  for (uint32_t i = 0; i < 29; ++i) DeliverFrame(recorder, 5000 + 34 * i);
  EXPECT_TRUE(recorder.recording());
  DeliverFrame(recorder, 6000);
  ASSERT_TRUE(WaitFor([&] { return !recorder.recording(); }));
  recorder.Stop();

  const test::AviFile avi = test::ParseAvi(path);
  ASSERT_TRUE(avi.ok) << avi.error;
  EXPECT_EQ(avi.total_frames, 30u);
  EXPECT_EQ(avi.length, 30u);
  EXPECT_EQ(avi.frames.size(), 30u);
  EXPECT_EQ(avi.index.size(), 30u);
  EXPECT_EQ(avi.microseconds_per_frame, 33333u);
  EXPECT_EQ(avi.scale, 333333u);
  // The first line of the picture is the last row of the bottom-up frame.
  const uint8_t* last_row =
      avi.bytes.data() + avi.frames[29].data_offset + (kHeight - 1) * kWidth * 3;
  EXPECT_EQ(last_row[0], finished_.bits()[0]);
  EXPECT_EQ(last_row[2], finished_.bits()[2]);
}

TEST_F(Recorder, DurationZeroEndsAfterTheSecondFrame) {
  const std::string path = folder_.Path("zero.avi");
  g_now_ms = 100;
  AviRecorder recorder(FakeClock);
  ASSERT_EQ(recorder.Start(path.c_str(), kWidth, kHeight, 24, 0, Source()),
            AviRecorder::StartResult::kStarted);
  DeliverFrame(recorder, 100);
  EXPECT_TRUE(recorder.recording());
  DeliverFrame(recorder, 150);
  ASSERT_TRUE(WaitFor([&] { return !recorder.recording(); }));
  const test::AviFile avi = test::ParseAvi(path);
  ASSERT_TRUE(avi.ok) << avi.error;
  EXPECT_EQ(avi.total_frames, 2u);
  EXPECT_EQ(avi.microseconds_per_frame, 25000u);  // 2 frames over 50 ms: 40 per second
}

// Stopping the preview or closing the camera mid-recording loses no frame: the file is finished
// as at the end of its time.
TEST_F(Recorder, StoppedEarlyTheFileIsComplete) {
  const std::string path = folder_.Path("early.avi");
  AviRecorder recorder(FakeClock);
  ASSERT_EQ(recorder.Start(path.c_str(), kWidth, kHeight, 24, 60000, Source()),
            AviRecorder::StartResult::kStarted);
  for (uint32_t at : {1000u, 1100u, 1200u}) DeliverFrame(recorder, at);
  recorder.Stop();
  EXPECT_FALSE(recorder.recording());
  const test::AviFile avi = test::ParseAvi(path);
  ASSERT_TRUE(avi.ok) << avi.error;
  EXPECT_EQ(avi.total_frames, 3u);
  EXPECT_EQ(avi.index.size(), 3u);
  EXPECT_EQ(avi.movi_size, 4u + 3u * (8u + kWidth * kHeight * 3u));
  EXPECT_EQ(avi.microseconds_per_frame, 66666u);  // 3 frames over 200 ms

  // Stopped before any frame: an empty but valid file at the nominal rate.
  ASSERT_EQ(recorder.Start(path.c_str(), kWidth, kHeight, 24, 60000, Source()),
            AviRecorder::StartResult::kStarted);
  recorder.Stop();
  const test::AviFile empty = test::ParseAvi(path);
  ASSERT_TRUE(empty.ok) << empty.error;
  EXPECT_EQ(empty.total_frames, 0u);
  EXPECT_EQ(empty.microseconds_per_frame, 33333u);
}

TEST_F(Recorder, ANewRecordingFinishesTheRunningOne) {
  const std::string first = folder_.Path("first.avi"), second = folder_.Path("second.avi");
  AviRecorder recorder(FakeClock);
  ASSERT_EQ(recorder.Start(first.c_str(), kWidth, kHeight, 24, 60000, Source()),
            AviRecorder::StartResult::kStarted);
  DeliverFrame(recorder, 10);
  ASSERT_EQ(recorder.Start(second.c_str(), kWidth, kHeight, 24, 60000, Source()),
            AviRecorder::StartResult::kStarted);
  DeliverFrame(recorder, 20);
  recorder.Stop();
  for (const std::string& path : {first, second}) {
    const test::AviFile avi = test::ParseAvi(path);
    ASSERT_TRUE(avi.ok) << path << ": " << avi.error;
    EXPECT_EQ(avi.total_frames, 1u) << path;
  }
}

TEST_F(Recorder, SkipsImagesOfAnotherSizeAndRefusesUnwritablePaths) {
  AviRecorder recorder(FakeClock);
  EXPECT_EQ(recorder.Start(folder_.Path("missing/x.avi").c_str(), kWidth, kHeight, 24, 0, Source()),
            AviRecorder::StartResult::kFileFailed);
  EXPECT_FALSE(recorder.recording());

  const std::string path = folder_.Path("resized.avi");
  std::atomic<int> offered{0};
  ASSERT_EQ(recorder.Start(path.c_str(), kWidth + 2, kHeight, 24, 60000,
                           [&](WorkImage& frame) {
                             ++offered;
                             return ConvertAviFrame(ViewOf(finished_), frame);
                           }),
            AviRecorder::StartResult::kStarted);
  recorder.NotifyNewFrame();
  ASSERT_TRUE(WaitFor([&] { return offered.load() == 1; }));
  recorder.Stop();
  const test::AviFile avi = test::ParseAvi(path);
  ASSERT_TRUE(avi.ok) << avi.error;
  EXPECT_EQ(avi.total_frames, 0u);
}

// The capture thread announced an image, then capture ended before the record thread took it
// (a loaded machine): the image is still recorded, and the file is finished without a stop.
TEST_F(Recorder, AnImageAnnouncedBeforeCaptureEndedIsRecorded) {
  const std::string path = folder_.Path("ended.avi");
  AviRecorder recorder(FakeClock);
  ASSERT_EQ(recorder.Start(path.c_str(), kWidth, kHeight, 24, 60000, Source()),
            AviRecorder::StartResult::kStarted);
  g_now_ms = 40;
  recorder.NotifyNewFrame();
  recorder.CaptureEnded();
  ASSERT_TRUE(WaitFor([&] { return !recorder.recording(); }));
  test::AviFile avi = test::ParseAvi(path);
  ASSERT_TRUE(avi.ok) << avi.error;
  EXPECT_EQ(avi.total_frames, 1u);
  EXPECT_EQ(avi.index.size(), 1u);

  // The same through a stop.
  ASSERT_EQ(recorder.Start(path.c_str(), kWidth, kHeight, 24, 60000, Source()),
            AviRecorder::StartResult::kStarted);
  recorder.NotifyNewFrame();
  recorder.Stop();
  avi = test::ParseAvi(path);
  ASSERT_TRUE(avi.ok) << avi.error;
  EXPECT_EQ(avi.total_frames, 1u);
}

// No frame comes any more (or none at all): the recording ends a grace period after its
// duration, with the rate measured up to its last frame.
TEST_F(Recorder, EndsWhenItsTimeHasPassedEvenWithoutAFrame) {
  const std::string path = folder_.Path("stalled.avi");
  AviRecorder recorder(FakeClock);
  ASSERT_EQ(recorder.Start(path.c_str(), kWidth, kHeight, 24, 500, Source()),
            AviRecorder::StartResult::kStarted);
  DeliverFrame(recorder, 0);
  DeliverFrame(recorder, 100);
  g_now_ms = 500 + AviRecorder::kLastFrameGraceMs;
  EXPECT_TRUE(recorder.recording());  // not yet past it
  g_now_ms = 500 + AviRecorder::kLastFrameGraceMs + 1;
  ASSERT_TRUE(WaitFor([&] { return !recorder.recording(); }));
  test::AviFile avi = test::ParseAvi(path);
  ASSERT_TRUE(avi.ok) << avi.error;
  EXPECT_EQ(avi.total_frames, 2u);
  EXPECT_EQ(avi.microseconds_per_frame, 50000u);  // 2 frames over 100 ms

  g_now_ms = 7000;
  ASSERT_EQ(recorder.Start(path.c_str(), kWidth, kHeight, 24, 500, Source()),
            AviRecorder::StartResult::kStarted);
  g_now_ms = 7000 + 500 + AviRecorder::kLastFrameGraceMs + 1;
  ASSERT_TRUE(WaitFor([&] { return !recorder.recording(); }));
  avi = test::ParseAvi(path);
  ASSERT_TRUE(avi.ok) << avi.error;
  EXPECT_EQ(avi.total_frames, 0u);
}

#if !defined(_WIN32)
// A full disk while recording: the recording finishes by itself with the frames that fit, the
// header tells the truth (frames and the rate up to the last of them) and the failure is
// reported once.
TEST_F(Recorder, AFullDiskFinishesTheRecordingAndReportsIt) {
  const std::string path = folder_.Path("full.avi");
  constexpr uint32_t kChunk = kWidth * kHeight * 3 + 8;
  std::atomic<int> failures{0};
  AviRecorder recorder(FakeClock);
  {
    const test::FileSizeLimit full_disk(AviWriter::kHeaderSize + 3 * kChunk + 100);
    ASSERT_TRUE(full_disk.active());
    ASSERT_EQ(
        recorder.Start(path.c_str(), kWidth, kHeight, 24, 60000, Source(), [&] { ++failures; }),
        AviRecorder::StartResult::kStarted);
    for (uint32_t at : {0u, 100u, 200u}) DeliverFrame(recorder, at);
    g_now_ms = 300;
    recorder.NotifyNewFrame();  // does not fit
    ASSERT_TRUE(WaitFor([&] { return !recorder.recording(); }));
  }
  recorder.Stop();
  EXPECT_EQ(failures.load(), 1);
  const test::AviFile avi = test::ParseAvi(path);
  ASSERT_TRUE(avi.ok) << avi.error;
  EXPECT_EQ(avi.total_frames, 3u);
  EXPECT_EQ(avi.index.size(), 3u);
  EXPECT_EQ(avi.microseconds_per_frame, 66666u);  // 3 frames over 200 ms
}
#endif

}  // namespace
}  // namespace quorix
