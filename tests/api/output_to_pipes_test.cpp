// Image files and recordings written to a FIFO: without a reader the call is refused at once
// instead of waiting for one for ever; with a reader the reader receives the whole file.
#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "emulated_camera.h"
#include "scratch_folder.h"

namespace quorix::test {
namespace {

constexpr int32_t kPipedWidth = 64;
constexpr int32_t kPipedHeight = 48;
constexpr auto kHang = std::chrono::seconds(20);  // far beyond any save of this small picture

// Reads a FIFO from before the writer comes until the writer closes it. The read end is open
// from construction on, so a writer finds a reader.
class FifoReader {
 public:
  explicit FifoReader(const std::string& path)
      : fd_(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {
    if (fd_ >= 0) thread_ = std::thread([this] { ReadUntilClosed(); });
  }
  ~FifoReader() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) close(fd_);
  }
  bool is_open() const { return fd_ >= 0; }
  // Everything written, once the writer has closed the FIFO (or the wait ran out).
  std::vector<uint8_t> Finish() {
    if (thread_.joinable()) thread_.join();
    return bytes_;
  }

 private:
  void ReadUntilClosed() {
    const auto limit = std::chrono::steady_clock::now() + kHang;
    uint8_t chunk[65536];
    bool writer_seen = false;
    while (!stop_ && std::chrono::steady_clock::now() < limit) {
      const ssize_t got = read(fd_, chunk, sizeof chunk);
      if (got > 0) {
        writer_seen = true;
        bytes_.insert(bytes_.end(), chunk, chunk + got);
        continue;
      }
      if (got == 0 && writer_seen) return;  // end of file: the writer closed it
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  int fd_;
  std::atomic<bool> stop_{false};
  std::vector<uint8_t> bytes_;
  std::thread thread_;
};

class OutputToPipes : public EmulatedCameraTest {
 protected:
  void SetUp() override {
    EmulatedCameraTest::SetUp();
    ASSERT_EQ(Quorix_SetCaptureWindowEx(camera_, kPipedWidth, 0, kPipedWidth, kPipedHeight, 0,
                                        kPipedHeight),
              1);
    ASSERT_EQ(Quorix_SetColorMode(camera_, 24), 1);
    fifo_ = folder_.Path("pipe");
    ASSERT_EQ(mkfifo(fifo_.c_str(), 0600), 0) << std::strerror(errno);
  }

  // Runs `call`; when it is still blocked after kHang, a reader comes to set it free and the
  // test fails.
  template <typename Call>
  int32_t WithoutHanging(Call&& call) {
    auto result = std::async(std::launch::async, std::forward<Call>(call));
    if (result.wait_for(kHang) == std::future_status::ready) return result.get();
    ADD_FAILURE() << "still blocked after " << kHang.count() << " s";
    FifoReader rescue(fifo_);
    return result.get();
  }

  ScratchFolder folder_;
  std::string fifo_;
};

struct Format {
  int32_t code;
  std::vector<uint8_t> magic;
};
const Format kFormats[] = {
    {QUORIX_FILE_BMP, {'B', 'M'}},         {QUORIX_FILE_RAW, {}},
    {QUORIX_FILE_JPEG_100, {0xFF, 0xD8}},  {QUORIX_FILE_JPEG_70, {0xFF, 0xD8}},
    {QUORIX_FILE_JPEG_20, {0xFF, 0xD8}},   {QUORIX_FILE_PNG, {0x89, 'P', 'N', 'G'}},
    {QUORIX_FILE_TIFF, {'I', 'I', 42, 0}},
};

TEST_F(OutputToPipes, ImagesAreRefusedWithoutAReaderAndReachOne) {
  ASSERT_EQ(Quorix_SnapShot(camera_, nullptr, 0, 1), 1);
  const size_t raw_bytes = static_cast<size_t>(RowBytes(kPipedWidth, 24)) * kPipedHeight;
  for (const Format& format : kFormats) {
    SCOPED_TRACE(format.code);
    EXPECT_EQ(WithoutHanging([&] { return Quorix_SaveImage(camera_, fifo_.c_str(), format.code); }),
              0);
    // A save that fails records no error.
    EXPECT_EQ(TakeErrors(), std::vector<int32_t>{});

    FifoReader reader(fifo_);
    ASSERT_TRUE(reader.is_open());
    EXPECT_EQ(WithoutHanging([&] { return Quorix_SaveImage(camera_, fifo_.c_str(), format.code); }),
              1);
    const std::vector<uint8_t> bytes = reader.Finish();
    if (format.code == QUORIX_FILE_RAW) {
      EXPECT_EQ(bytes.size(), raw_bytes);
    } else {
      ASSERT_GT(bytes.size(), format.magic.size());
      EXPECT_TRUE(std::equal(format.magic.begin(), format.magic.end(), bytes.begin()));
    }
  }
  // No temporary file stays beside the FIFO.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.root()),
                          std::filesystem::directory_iterator()),
            1);
}

TEST_F(OutputToPipes, ARecordingIsRefusedWithoutAReaderAndStreamsToOne) {
  EXPECT_EQ(WithoutHanging([&] { return Quorix_Record(camera_, fifo_.c_str(), 100000, 0); }), 0);
  EXPECT_EQ(TakeErrors().front(), QUORIX_ERR_FILE);

  FifoReader reader(fifo_);
  ASSERT_TRUE(reader.is_open());
  ASSERT_EQ(WithoutHanging([&] { return Quorix_Record(camera_, fifo_.c_str(), 100000, 0); }), 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // pacing only: some frames
  EXPECT_EQ(Quorix_StopPreview(camera_), 1);
  const std::vector<uint8_t> bytes = reader.Finish();
  const size_t frame_bytes = static_cast<size_t>(RowBytes(kPipedWidth, 24)) * kPipedHeight;
  ASSERT_GT(bytes.size(), frame_bytes);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
  EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 12), "AVI ");
}

}  // namespace
}  // namespace quorix::test

#endif  // !_WIN32
