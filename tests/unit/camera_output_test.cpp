#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "camera/quorix.h"
#include "file_readers.h"
#include "output/image_writers.h"
#include "test_files.h"

namespace quorix {
namespace {

constexpr int32_t kBitsPerMode[] = {8, 16, 24, 32, 48, 64};

// A camera object whose finished images are filled by the test, as capture would leave them.
class CameraOutput : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(camera_.image_buffers().CreateEmpty()); }
  CImageBuffer& Finished(int32_t mode, int32_t width = 37, int32_t height = 21) {
    CImageBuffer& image = *camera_.image_buffers().FinishedImage(mode);
    EXPECT_EQ(image.Create(width, height, kBitsPerMode[mode]), 1);
    test::FillPattern(image, false);
    return image;
  }
  // The exports start a recording under the capture lock, against a capture thread; this camera
  // captures nothing, so the test calls it without.
  int32_t StartRecording(const std::string& path, uint32_t duration_ms) NO_THREAD_SAFETY_ANALYSIS {
    return camera_.StartRecording(path.c_str(), duration_ms);
  }

  test::ScratchFolder folder_;
  CQuorix camera_;
};

TEST_F(CameraOutput, SavesTheFinishedImageOfTheColourMode) {
  for (int32_t mode = 0; mode < 6; ++mode) {
    const CImageBuffer& finished = Finished(mode);
    camera_.color_mode = mode;
    const std::string path = folder_.Path("mode" + std::to_string(mode) + ".raw");
    ASSERT_EQ(camera_.SaveFinishedImage(path.c_str(), kFileRaw), 1) << mode;
    EXPECT_EQ(test::ReadWholeFile(path),
              std::vector<uint8_t>(finished.bits(), finished.bits() + finished.byte_count()))
        << mode;
  }
  EXPECT_EQ(camera_.GetLastError(), 0);
}

TEST_F(CameraOutput, NoImageRecordsNotReadyAndAnUnknownFormatWritesNothing) {
  camera_.color_mode = 2;
  EXPECT_EQ(camera_.SaveFinishedImage(folder_.Path("none.bmp").c_str(), kFileBmp), 0);
  EXPECT_EQ(camera_.GetLastError(), QUORIX_ERR_NOT_READY);
  Finished(2);
  const std::string path = folder_.Path("seven");
  EXPECT_EQ(camera_.SaveFinishedImage(path.c_str(), 7), 0);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(camera_.SaveFinishedImage(folder_.Path("missing/x.png").c_str(), kFilePng), 0);
  EXPECT_EQ(camera_.GetLastError(), 0);  // writer failures report no error
}

TEST_F(CameraOutput, WithoutADeviceEveryEntryRecordsNotReadyOrItsArgumentError) {
  Finished(2);
  camera_.color_mode = 2;
  const char16_t wide_name[] = u"x.png";
  const char16_t lone_surrogate[] = {0xD800, 0};
  const struct {
    int32_t result, error;
  } expected[] = {{camera_.SaveImage(folder_.Path("a.png").c_str(), kFilePng), 1},
                  {camera_.SaveImageW(wide_name, kFilePng), 1},
                  {camera_.Record(nullptr, 1000, 0), 9},
                  {camera_.Record("", 1000, 0), 9},
                  {camera_.Record(folder_.Path("a.avi").c_str(), 1000, 0), 1},
                  {camera_.RecordW(lone_surrogate, 1000, 0), 12}};
  // Errors come back newest first.
  for (auto it = std::rbegin(expected); it != std::rend(expected); ++it) {
    EXPECT_EQ(it->result, 0);
    EXPECT_EQ(camera_.GetLastError(), it->error);
  }
  EXPECT_TRUE(std::filesystem::is_empty(folder_.Path("")));
}

// The frame lock is held only to copy the image. The file is a pipe whose reader does not read
// yet, so the save cannot finish (the picture is larger than a pipe holds): capture must still
// get the lock meanwhile.
TEST_F(CameraOutput, EncodingRunsOutsideTheFrameLock) {
#if defined(_WIN32)
  GTEST_SKIP() << "uses a POSIX pipe";
#else
  Finished(1, 1360, 1024);
  camera_.color_mode = 1;
  const std::string pipe = folder_.Path("pipe.bmp");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  // Open, but not read yet: a FIFO that nobody has open is refused at once.
  const int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  std::thread saver([&] { EXPECT_EQ(camera_.SaveFinishedImage(pipe.c_str(), kFileBmp), 1); });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // saver waits on the pipe
  std::atomic<bool> capture_got_lock{false};
  std::thread capture([&] { camera_.WithFrameLock([&] { capture_got_lock = true; }); });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!capture_got_lock && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(capture_got_lock);
  // Read the pipe: the save completes and both threads end.
  ASSERT_EQ(fcntl(reader, F_SETFL, 0), 0);
  std::vector<uint8_t> bmp;
  uint8_t chunk[65536];
  for (ssize_t got; (got = read(reader, chunk, sizeof chunk)) > 0;) {
    bmp.insert(bmp.end(), chunk, chunk + got);
  }
  close(reader);
  saver.join();
  capture.join();
  // 54 header bytes and 2720-byte rows: far more than a pipe holds, so the save had to wait.
  EXPECT_EQ(bmp.size(), size_t{54} + 2720 * 1024);
#endif
}

TEST_F(CameraOutput, ARecordingEndedByCloseIsComplete) {
  const CImageBuffer& finished = Finished(3, 20, 10);
  camera_.color_mode = 3;
  const std::string path = folder_.Path("closed.avi");
  ASSERT_EQ(StartRecording(path, 60000), 1);
  EXPECT_TRUE(camera_.IsRecording());
  for (int i = 0; i < 3; ++i) {
    camera_.NotifyRecorder();
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
  }
  camera_.Close();
  EXPECT_FALSE(camera_.IsRecording());
  const test::AviFile avi = test::ParseAvi(path);
  ASSERT_TRUE(avi.ok) << avi.error;
  ASSERT_GE(avi.total_frames, 1u);
  EXPECT_EQ(avi.index.size(), avi.total_frames);
  EXPECT_EQ(avi.format_width, 20);
  // Bottom-up frame: its last row is the picture's first line, blue-green-red of 32-bit pixels.
  const uint8_t* top = avi.bytes.data() + avi.frames[0].data_offset + 9 * 20 * 3;
  EXPECT_EQ(std::vector<uint8_t>(top, top + 3),
            std::vector<uint8_t>(finished.bits(), finished.bits() + 3));

  EXPECT_EQ(StartRecording(folder_.Path("missing/x.avi"), 1000), 0);
  EXPECT_EQ(camera_.GetLastError(), QUORIX_ERR_FILE);
}

}  // namespace
}  // namespace quorix
