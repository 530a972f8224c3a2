// Image files through the API: every colour mode saved in every format and read back with the
// codec libraries and an independent BMP parser, compared with the finished image the camera
// hands out; and saving while continuous capture runs.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "QuorixExt.h"
#include "emulated_camera.h"
#include "file_readers.h"
#include "file_size_limit.h"
#include "scratch_folder.h"

namespace quorix::test {
namespace {

// A small capture window keeps colour conversion fast; odd row lengths (70 x 3 bytes) show
// whether padded rows leak into formats that store unpadded ones.
constexpr int32_t kReadBackWidth = 70;
constexpr int32_t kReadBackHeight = 48;

struct ColourMode {
  int32_t bits;
  int channels;  // in memory: 1 gray, or blue, green, red (and a fourth)
  bool ten_bit;  // 16-bit words holding 10-bit values
};
constexpr ColourMode kModes[] = {{8, 1, false},  {16, 1, true}, {24, 3, false},
                                 {32, 4, false}, {48, 3, true}, {64, 4, true}};

// The raw frame the emulated camera delivers: a Bayer mosaic that is constant over 16 x 16
// blocks, blue strong at the top and red at the bottom, so that flipped rows or swapped channels
// stand out even through JPEG at quality 20.
std::vector<uint8_t> BlockyMosaic(bool words) {
  std::vector<uint8_t> raw;
  for (int32_t y = 0; y < kReadBackHeight; ++y) {
    for (int32_t x = 0; x < kReadBackWidth; ++x) {
      const int32_t bx = x / 16, by = y / 16;
      const bool blue_line = y % 2 == 0;
      const bool green = (x % 2 == 1) == blue_line;
      const int32_t value = green ? 300 + 100 * bx : blue_line ? 1023 - 400 * by : 100 + 400 * by;
      if (words) {
        raw.push_back(static_cast<uint8_t>(value));
        raw.push_back(static_cast<uint8_t>(value >> 8));
      } else {
        raw.push_back(static_cast<uint8_t>(value >> 2));
      }
    }
  }
  return raw;
}

// The finished image as Quorix_GetImage copies it: memory rows in order, padded to 4 bytes.
struct FinishedImage {
  ColourMode mode;
  int32_t stride = 0;
  std::vector<uint8_t> bytes;
  uint16_t Sample(int32_t x, int32_t y, int channel) const {
    const size_t at = static_cast<size_t>(y) * stride + static_cast<size_t>(x) * (mode.bits / 8) +
                      static_cast<size_t>(channel) * (mode.ten_bit ? 2 : 1);
    return mode.ten_bit ? static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8) : bytes[at];
  }
};

// The memory channel a file channel comes from: files store red first, memory blue first.
int MemoryChannel(int file_channel, int channels) {
  return channels == 1 ? 0 : file_channel < 3 ? 2 - file_channel : 3;
}

void WriteJunk(const std::string& path, size_t size) {
  std::ofstream(path, std::ios::binary) << std::string(size, '\xEE');
}

class ImageFilesReadBack : public EmulatedCameraTest {
 protected:
  void SetUp() override {
    EmulatedCameraTest::SetUp();
    ASSERT_EQ(Quorix_SetCaptureWindowEx(camera_, kReadBackWidth, 0, kReadBackWidth, kReadBackHeight,
                                        0, kReadBackHeight),
              1);
  }

  FinishedImage SnapShot(const ColourMode& mode) {
    FinishedImage image{mode, RowBytes(kReadBackWidth, mode.bits), {}};
    const std::vector<uint8_t> raw = BlockyMosaic(mode.ten_bit);
    EXPECT_EQ(QuorixEmu_SetRawFrame(0, raw.data(), static_cast<uint32_t>(raw.size())), 1);
    EXPECT_EQ(Quorix_SetColorMode(camera_, mode.bits), 1);
    EXPECT_EQ(Quorix_SnapShot(camera_, nullptr, 0, 1), 1);
    image.bytes.resize(static_cast<size_t>(image.stride) * kReadBackHeight);
    EXPECT_EQ(
        Quorix_GetImage(camera_, image.bytes.data(), static_cast<int32_t>(image.bytes.size()), 1),
        1);
    return image;
  }

  ScratchFolder folder_;
};

void ExpectBmp(const std::string& path, const FinishedImage& image) {
  const BmpFile bmp = ReadBmp(path);
  ASSERT_TRUE(bmp.ok);
  const uint32_t offset = image.mode.bits == 8 ? 1078 : 54;
  EXPECT_EQ(bmp.pixel_offset, offset);
  EXPECT_EQ(bmp.actual_size, offset + image.bytes.size());
  EXPECT_EQ(bmp.file_size_field, bmp.actual_size);
  EXPECT_EQ(bmp.width, kReadBackWidth);
  EXPECT_EQ(bmp.height, kReadBackHeight);
  EXPECT_EQ(bmp.planes, 1);
  EXPECT_EQ(bmp.bit_count, image.mode.bits);
  EXPECT_EQ(bmp.compression, 0u);
  if (image.mode.bits == 8) {
    ASSERT_EQ(bmp.colour_table.size(), 1024u);
    for (size_t i = 0; i < 256; ++i) {
      const uint8_t v = static_cast<uint8_t>(i);
      const std::vector<uint8_t> entry(bmp.colour_table.begin() + 4 * i,
                                       bmp.colour_table.begin() + 4 * i + 4);
      ASSERT_EQ(entry, (std::vector<uint8_t>{v, v, v, 0})) << "entry " << i;
    }
  }
  // Bottom-up: the first stored row is the frame's last line.
  const size_t row_bytes = static_cast<size_t>(kReadBackWidth) * (image.mode.bits / 8);
  for (int32_t i = 0; i < kReadBackHeight; ++i) {
    const uint8_t* memory_row =
        image.bytes.data() + static_cast<size_t>(kReadBackHeight - 1 - i) * image.stride;
    ASSERT_EQ(std::memcmp(bmp.stored_rows[static_cast<size_t>(i)].data(), memory_row, row_bytes), 0)
        << "stored row " << i;
  }
}

// PNG and TIFF: samples exact, 10-bit values x 64, red first; the fourth channel is PNG's
// opaque alpha, TIFF's copy of the pipeline's unwritten fourth byte (0) or an opaque 16-bit one.
void ExpectLossless(const Picture& picture, const FinishedImage& image, bool png,
                    int32_t width = kReadBackWidth, int32_t height = kReadBackHeight) {
  ASSERT_TRUE(picture.ok);
  ASSERT_EQ(picture.width, static_cast<uint32_t>(width));
  ASSERT_EQ(picture.height, static_cast<uint32_t>(height));
  ASSERT_EQ(picture.channels, image.mode.channels);
  EXPECT_EQ(picture.bits_per_sample, image.mode.ten_bit ? 16 : 8);
  if (!png) {
    EXPECT_EQ(picture.photometric, image.mode.channels == 1 ? 1 : 2);
  }
  const uint16_t opaque = image.mode.ten_bit ? 0xFFFF : png ? 255 : 0;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      for (int c = 0; c < picture.channels; ++c) {
        const uint16_t v = image.Sample(x, y, MemoryChannel(c, picture.channels));
        const uint16_t expected = c == 3               ? opaque
                                  : image.mode.ten_bit ? static_cast<uint16_t>(v * 64)
                                                       : v;
        ASSERT_EQ(picture.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y), c), expected)
            << "x " << x << " y " << y << " channel " << c;
      }
    }
  }
}

// JPEG: 8-bit gray or RGB, 10-bit values / 4, within what each quality loses. The same picture
// upside down or with red and blue exchanged is far further off.
void ExpectJpeg(const Picture& picture, const FinishedImage& image, double tolerance) {
  ASSERT_TRUE(picture.ok);
  EXPECT_TRUE(picture.progressive);
  EXPECT_EQ(picture.width, static_cast<uint32_t>(kReadBackWidth));
  EXPECT_EQ(picture.height, static_cast<uint32_t>(kReadBackHeight));
  const int channels = image.mode.channels == 1 ? 1 : 3;
  ASSERT_EQ(picture.channels, channels);
  double error = 0, flipped = 0, swapped = 0;
  for (int32_t y = 0; y < kReadBackHeight; ++y) {
    for (int32_t x = 0; x < kReadBackWidth; ++x) {
      for (int c = 0; c < channels; ++c) {
        const auto expected = [&](int32_t row, int channel) {
          const uint16_t v = image.Sample(x, row, MemoryChannel(channel, channels));
          return image.mode.ten_bit ? v / 4 : v;
        };
        const int got = picture.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y), c);
        error += std::abs(got - expected(y, c));
        flipped += std::abs(got - expected(kReadBackHeight - 1 - y, c));
        swapped += std::abs(got - expected(y, channels == 1 ? c : 2 - c));
      }
    }
  }
  const double samples = static_cast<double>(kReadBackWidth) * kReadBackHeight * channels;
  error /= samples;
  flipped /= samples;
  swapped /= samples;
  EXPECT_LT(error, tolerance) << "flipped " << flipped << ", swapped " << swapped;
  EXPECT_GT(flipped, 3 * tolerance);
  if (channels == 3) {
    EXPECT_GT(swapped, 3 * tolerance);
  }
}

TEST_F(ImageFilesReadBack, EveryColourModeInEveryFormatHoldsTheFinishedImage) {
  const struct {
    int32_t format;
    double jpeg_tolerance;  // mean absolute error in 8-bit steps
  } formats[] = {{QUORIX_FILE_BMP, 0},     {QUORIX_FILE_RAW, 0},      {QUORIX_FILE_JPEG_100, 3},
                 {QUORIX_FILE_JPEG_70, 8}, {QUORIX_FILE_JPEG_20, 20}, {QUORIX_FILE_PNG, 0},
                 {QUORIX_FILE_TIFF, 0}};
  constexpr size_t kJunk = 100000;  // more than any of these files
  for (const ColourMode& mode : kModes) {
    SCOPED_TRACE(testing::Message() << mode.bits << "-bit");
    const FinishedImage image = SnapShot(mode);
    ASSERT_FALSE(HasFatalFailure());
    for (const auto& f : formats) {
      SCOPED_TRACE(testing::Message() << "format " << f.format);
      // Saving over a longer file replaces it.
      const std::string path =
          folder_.Path(std::to_string(mode.bits) + "_" + std::to_string(f.format));
      WriteJunk(path, kJunk);
      ASSERT_EQ(Quorix_SaveImage(camera_, path.c_str(), f.format), 1);
      const std::vector<uint8_t> file = ReadWholeFile(path);
      ASSERT_LT(file.size(), kJunk);
      switch (f.format) {
        case QUORIX_FILE_BMP:
          ExpectBmp(path, image);
          break;
        case QUORIX_FILE_RAW:
          EXPECT_EQ(file, image.bytes);
          break;
        case QUORIX_FILE_PNG:
          EXPECT_EQ(FourCcAt(file, file.size() - 8), "IEND");
          ExpectLossless(ReadPng(path), image, true);
          break;
        case QUORIX_FILE_TIFF:
          ExpectLossless(ReadTiff(path), image, false);
          break;
        default:
          EXPECT_EQ(file[file.size() - 2], 0xFF);  // the end-of-image marker ends the file
          EXPECT_EQ(file[file.size() - 1], 0xD9);
          ExpectJpeg(ReadJpeg(path), image, f.jpeg_tolerance);
      }
      // A folder that does not exist, or no name: nothing written, nothing recorded.
      const std::string missing = folder_.Path("missing/image");
      EXPECT_EQ(Quorix_SaveImage(camera_, missing.c_str(), f.format), 0);
      EXPECT_EQ(Quorix_SaveImage(camera_, nullptr, f.format), 0);
      EXPECT_EQ(Quorix_SaveImage(camera_, "", f.format), 0);
    }
    // An unknown format code writes nothing.
    const std::string unknown = folder_.Path(std::to_string(mode.bits) + "_7");
    EXPECT_EQ(Quorix_SaveImage(camera_, unknown.c_str(), 7), 0);
    EXPECT_FALSE(std::filesystem::exists(unknown));
    EXPECT_FALSE(std::filesystem::exists(folder_.Path("missing")));
    EXPECT_EQ(TakeErrors(), std::vector<int32_t>{});
  }

  // The wide form writes the same file.
  const std::string narrow = folder_.Path("64_" + std::to_string(QUORIX_FILE_PNG));
  const std::string wide_name = folder_.Path("wide.png");
  std::vector<QuorixWChar> wide(wide_name.begin(), wide_name.end());
  wide.push_back(0);
  ASSERT_EQ(Quorix_SaveImageW(camera_, wide.data(), QUORIX_FILE_PNG), 1);
  EXPECT_EQ(ReadWholeFile(wide_name), ReadWholeFile(narrow));
}

// Both PNG compressions hold exactly the finished image.
TEST_F(ImageFilesReadBack, PngCompressionChoicesHoldTheSamePixels) {
  for (const ColourMode& mode : {kModes[2], kModes[4]}) {
    SCOPED_TRACE(testing::Message() << mode.bits << "-bit");
    const FinishedImage image = SnapShot(mode);
    ASSERT_FALSE(HasFatalFailure());
    for (const int32_t compression : {QUORIX_EXT_PNG_FAST, QUORIX_EXT_PNG_SMALL}) {
      ASSERT_EQ(QuorixExt_SetPngCompression(camera_, compression), 1);
      const std::string path =
          folder_.Path(std::to_string(mode.bits) + "-" + std::to_string(compression) + ".png");
      ASSERT_EQ(Quorix_SaveImage(camera_, path.c_str(), QUORIX_FILE_PNG), 1);
      ExpectLossless(ReadPng(path), image, true);
    }
    ASSERT_EQ(QuorixExt_SetPngCompression(camera_, QUORIX_EXT_PNG_FAST), 1);
  }
  EXPECT_EQ(TakeErrors(), std::vector<int32_t>{});
}

TEST_F(ImageFilesReadBack, FullFrameBmpSizes) {
  ASSERT_EQ(
      Quorix_SetCaptureWindowEx(camera_, kFullWidth, 0, kFullWidth, kFullHeight, 0, kFullHeight),
      1);
  const struct {
    int32_t bits;
    uintmax_t size;
  } cases[] = {{8, 1393718}, {24, 4177974}};
  for (const auto& c : cases) {
    ASSERT_EQ(Quorix_SetColorMode(camera_, c.bits), 1);
    ASSERT_EQ(Quorix_SnapShot(camera_, nullptr, 0, 1), 1);
    const std::string path = folder_.Path(std::to_string(c.bits) + ".bmp");
    ASSERT_EQ(Quorix_SaveImage(camera_, path.c_str(), QUORIX_FILE_BMP), 1);
    EXPECT_EQ(std::filesystem::file_size(path), c.size) << c.bits;
  }
}

#if !defined(_WIN32)
// Quorix_SaveImage on a full disk: 0, and the good picture saved before is still there, whole.
TEST_F(ImageFilesReadBack, ASaveOnAFullDiskKeepsTheOldPicture) {
  ASSERT_EQ(Quorix_SetColorMode(camera_, 24), 1);
  ASSERT_EQ(Quorix_SnapShot(camera_, nullptr, 0, 1), 1);
  const std::string path = folder_.Path("kept.bmp");
  ASSERT_EQ(Quorix_SaveImage(camera_, path.c_str(), QUORIX_FILE_BMP), 1);
  const std::vector<uint8_t> good = ReadWholeFile(path);
  ASSERT_EQ(
      Quorix_SetCaptureWindowEx(camera_, kFullWidth, 0, kFullWidth, kFullHeight, 0, kFullHeight),
      1);
  ASSERT_EQ(Quorix_SnapShot(camera_, nullptr, 0, 1), 1);
  {
    const FileSizeLimit full_disk(good.size() * 2);
    ASSERT_TRUE(full_disk.active());
    EXPECT_EQ(Quorix_SaveImage(camera_, path.c_str(), QUORIX_FILE_BMP), 0);
  }
  EXPECT_EQ(ReadWholeFile(path), good);
  EXPECT_TRUE(ReadBmp(path).ok);
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder_.root())) {
    EXPECT_EQ(entry.path().filename().string(), "kept.bmp");
    ++files;
  }
  EXPECT_EQ(files, 1u);
  EXPECT_EQ(TakeErrors(), std::vector<int32_t>{});
}
#endif

// Continuous capture must keep delivering frames while a 16-bit PNG of a full frame is encoded.
// Frame messages read after the save began (and after the queue was emptied) and before it ended
// were posted during the save. A save that held the frame lock throughout would let at most one
// through: the frame being finished as the save began. That shows only when the save lasts
// many frame times, which the sanitizer builds (slowing the capture's conversion, not the
// compression libraries) do not always give: the check waits for such a save. Ten frame times,
// not three: the saving thread takes a core from the capture, and on a loaded machine a TSan
// capture delivered one frame in a 272 ms save that was three frame times as measured before
// it. The frame lock itself is checked exactly by CameraOutput.EncodingRunsOutsideTheFrameLock.
TEST_F(ImageFilesReadBack, ContinuousCaptureKeepsDeliveringWhileAPngIsSaved) {
  Quorix_SetPreviewWindow(camera_, nullptr, 0, 0, 0, 0);
  ASSERT_EQ(
      Quorix_SetCaptureWindowEx(camera_, kFullWidth, 0, kFullWidth, kFullHeight, 0, kFullHeight),
      1);
  ASSERT_EQ(Quorix_SetColorMode(camera_, 16), 1);
  // Random samples compress slowly, and a fixed raw frame costs the camera next to nothing:
  // a save that spans many frames.
  std::vector<uint8_t> raw(static_cast<size_t>(kFullWidth) * kFullHeight * 2);
  uint32_t state = 1;
  for (size_t i = 0; i < raw.size(); i += 2) {
    state = state * 1103515245u + 12345u;
    raw[i] = static_cast<uint8_t>(state >> 16);
    raw[i + 1] = static_cast<uint8_t>((state >> 24) & 3);
  }
  ASSERT_EQ(QuorixEmu_SetRawFrame(0, raw.data(), static_cast<uint32_t>(raw.size())), 1);
  ASSERT_EQ(Quorix_CallBackPreview(camera_, frames_.handle(), nullptr, 0, 1), 1)
      << testing::PrintToString(TakeErrors());
  ASSERT_TRUE(WaitFrames(1));
  using Clock = std::chrono::steady_clock;
  const auto frames_start = Clock::now();
  ASSERT_TRUE(WaitFrames(5));
  const auto frame_time = (Clock::now() - frames_start) / 5;
  const auto long_enough = 10 * frame_time;

  const std::string path = folder_.Path("during.png");
  constexpr int kAttempts = 5;
  int32_t during_save = 0;
  Clock::duration save_time{};
  for (int attempt = 0; attempt < kAttempts && save_time < long_enough; ++attempt) {
    std::atomic<bool> started{false}, done{false};
    int32_t saved = -1;
    std::thread saver([&] {
      started = true;
      saved = Quorix_SaveImage(camera_, path.c_str(), QUORIX_FILE_PNG);
      done = true;
    });
    while (!started) std::this_thread::yield();
    const auto save_start = Clock::now();
    while (frames_.Next(0)) {
    }
    during_save = 0;
    while (!done) {
      const auto message = frames_.Next(100);
      if (message && message->message == QUORIX_MSG_FRAME && message->wparam != 0 && !done) {
        ++during_save;
      }
    }
    save_time = Clock::now() - save_start;
    saver.join();
    ASSERT_EQ(saved, 1);
  }
  ASSERT_EQ(Quorix_StopPreview(camera_), 1);
  if (save_time >= long_enough) {
    EXPECT_GE(during_save, 2)
        << "save of " << std::chrono::duration_cast<std::chrono::milliseconds>(save_time).count()
        << " ms";
  }
  const Picture png = ReadPng(path);
  // Every frame is the same picture, so the file holds the last finished image exactly.
  FinishedImage image{kModes[1], RowBytes(kFullWidth, 16), {}};
  image.bytes.resize(static_cast<size_t>(image.stride) * kFullHeight);
  ASSERT_EQ(
      Quorix_GetImage(camera_, image.bytes.data(), static_cast<int32_t>(image.bytes.size()), 1), 1);
  ExpectLossless(png, image, true, kFullWidth, kFullHeight);
  EXPECT_EQ(TakeErrors(), std::vector<int32_t>{});
}

}  // namespace
}  // namespace quorix::test
