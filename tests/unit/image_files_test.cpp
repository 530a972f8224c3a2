#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "file_readers.h"
#include "file_size_limit.h"
#include "image/image_buffer.h"
#include "image/worker_pool.h"
#include "output/image_writers.h"
#include "test_files.h"

namespace quorix {
namespace {

using test::Picture;
using test::PixelAt;

// Width 37: rows of every depth but 32 and 64 bits need padding; 21 rows cut a 16-row block.
constexpr int32_t kWidth = 37;
constexpr int32_t kHeight = 21;

void FillWithGarbage(const std::string& path, size_t size) {
  std::ofstream out(path, std::ios::binary);
  const std::vector<char> garbage(size, '\x5A');
  out.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
}

// Every colour mode, saved in every format and read back by the formats' own libraries.
class ImageFileRoundTrip : public testing::TestWithParam<int32_t> {
 protected:
  void SetUp() override {
    ASSERT_EQ(source_.Create(kWidth, kHeight, GetParam()), 1);
    test::FillPattern(source_, false);
  }
  // Saves into a file that already holds more bytes than the image will: it must be truncated.
  std::string Save(int32_t format, const CImageBuffer& source, const std::string& name) {
    const std::string path = folder_.Path(name);
    FillWithGarbage(path, 200000);
    EXPECT_EQ(SaveImageFile(path.c_str(), source, format), 1) << name;
    return path;
  }

  int channels() const { return PixelAt(source_, 0, 0).channels; }
  bool ten_bit() const { return PixelAt(source_, 0, 0).ten_bit; }

  test::ScratchFolder folder_;
  CImageBuffer source_;
};

// The PNG holds exactly the source's pixels: red first, 10-bit samples x 64, 32-bit alpha
// 255 - fourth byte, 64-bit alpha 0xFFFF.
void ExpectPngHolds(const Picture& png, const CImageBuffer& source) {
  ASSERT_TRUE(png.ok);
  ASSERT_EQ(png.width, static_cast<uint32_t>(source.width()));
  ASSERT_EQ(png.height, static_cast<uint32_t>(source.height()));
  EXPECT_FALSE(png.progressive);
  for (int32_t y = 0; y < source.height(); ++y) {
    for (int32_t x = 0; x < source.width(); ++x) {
      const test::SourcePixel s = PixelAt(source, x, y);
      ASSERT_EQ(png.channels, s.channels);
      ASSERT_EQ(png.bits_per_sample, s.ten_bit ? 16 : 8);
      const auto scaled = [&](uint16_t v) { return s.ten_bit ? uint16_t(v << 6) : v; };
      const int order[4] = {2, 1, 0, 3};  // file red-green-blue-alpha from blue-green-red-fourth
      for (int c = 0; c < s.channels; ++c) {
        const uint16_t source_value = s.channels == 1 ? s.v[0] : s.v[order[c]];
        uint16_t expected = scaled(source_value);
        if (c == 3) expected = s.ten_bit ? 0xFFFF : static_cast<uint16_t>(255 - source_value);
        ASSERT_EQ(png.At(x, y, c), expected) << "x " << x << " y " << y << " channel " << c;
      }
    }
  }
}

TEST_P(ImageFileRoundTrip, PngHoldsRowsTopDownRgbOrderAndScaledSamples) {
  const Picture png = test::ReadPng(Save(kFilePng, source_, "image.png"));
  ExpectPngHolds(png, source_);
  if (ten_bit()) {
    EXPECT_EQ(png.At(0, 0, 0), 65472);
  }
}

// Rows compressed in bands on several threads, switching between run-length and plain codes
// with the content (flat rows, noise, a pattern), still make one stream that reads back exactly.
TEST_P(ImageFileRoundTrip, PngCompressedInBandsReadsBackExactly) {
  CImageBuffer mixed;
  ASSERT_EQ(mixed.Create(301, 197, GetParam()), 1);
  test::FillPattern(mixed, false);
  const bool wide = ten_bit();
  uint32_t random = 1;
  for (int32_t y = 0; y < 2 * mixed.height() / 3; ++y) {
    uint8_t* row = mixed.bits() + static_cast<size_t>(y) * mixed.stride();
    for (int32_t i = 0; i < mixed.width() * mixed.bytes_per_pixel(); i += wide ? 2 : 1) {
      random = random * 1664525u + 1013904223u;
      const uint32_t value = y < mixed.height() / 3 ? 0x155 : random >> 22;  // flat, then noise
      row[i] = static_cast<uint8_t>(value);
      if (wide) row[i + 1] = static_cast<uint8_t>(value >> 8);
    }
  }
  WorkerPool workers(3);
  const std::string path = folder_.Path("bands.png");
  ASSERT_EQ(SaveImageFile(path.c_str(), ViewOf(mixed), kFilePng, {&workers}), 1);
  ExpectPngHolds(test::ReadPng(path), mixed);
}

TEST_P(ImageFileRoundTrip, TiffHoldsUnpaddedRowsTopDownAndScaledSamples) {
  const Picture tiff = test::ReadTiff(Save(kFileTiff, source_, "image.tif"));
  ASSERT_TRUE(tiff.ok);
  EXPECT_EQ(tiff.width, static_cast<uint32_t>(kWidth));
  EXPECT_EQ(tiff.height, static_cast<uint32_t>(kHeight));
  EXPECT_EQ(tiff.strips, 1u);
  EXPECT_EQ(tiff.bits_per_sample, ten_bit() ? 16 : 8);
  EXPECT_EQ(tiff.channels, channels());
  EXPECT_EQ(tiff.photometric, channels() == 1 ? 1 : 2);
  EXPECT_EQ(tiff.extra_samples.size(), channels() == 4 ? 1u : 0u);
  for (int32_t y = 0; y < kHeight; ++y) {
    for (int32_t x = 0; x < kWidth; ++x) {
      const test::SourcePixel s = PixelAt(source_, x, y);
      const int order[4] = {2, 1, 0, 3};
      for (int c = 0; c < s.channels; ++c) {
        const uint16_t v = s.channels == 1 ? s.v[0] : s.v[order[c]];
        uint16_t expected = s.ten_bit ? uint16_t(v << 6) : v;
        if (c == 3) expected = s.ten_bit ? 0xFFFF : 0;
        ASSERT_EQ(tiff.At(x, y, c), expected) << "x " << x << " y " << y << " channel " << c;
      }
    }
  }
  if (ten_bit()) {
    EXPECT_EQ(tiff.At(0, 0, 0), 65472);
  }
}

TEST_P(ImageFileRoundTrip, JpegAtThreeQualitiesIsProgressiveTopDownAndQuarterScaled) {
  CImageBuffer blocks;
  ASSERT_EQ(blocks.Create(kWidth, kHeight, GetParam()), 1);
  test::FillPattern(blocks, true);
  const struct {
    int32_t format;
    const char* name;
  } qualities[] = {{kFileJpeg100, "q100.jpg"}, {kFileJpeg70, "q70.jpg"}, {kFileJpeg20, "q20.jpg"}};
  std::vector<uintmax_t> sizes;
  for (const auto& q : qualities) {
    const std::string path = Save(q.format, blocks, q.name);
    sizes.push_back(std::filesystem::file_size(path));
    const Picture jpeg = test::ReadJpeg(path);
    ASSERT_TRUE(jpeg.ok) << q.name;
    EXPECT_TRUE(jpeg.progressive) << q.name;
    EXPECT_EQ(jpeg.width, static_cast<uint32_t>(kWidth));
    EXPECT_EQ(jpeg.height, static_cast<uint32_t>(kHeight));
    EXPECT_EQ(jpeg.channels, channels() == 1 ? 1 : 3);
    // Inside flat 16 x 16 blocks (away from edges that chroma upsampling blends) even quality
    // 20 keeps values within a few steps; neighbouring channels and blocks differ by far more,
    // so swapped channels or flipped rows would show.
    for (int32_t y = 0; y < kHeight; ++y) {
      for (int32_t x = 0; x < kWidth; ++x) {
        if (x % 16 < 3 || x % 16 > 12 || y % 16 < 3 || y % 16 > 12) continue;
        const test::SourcePixel s = PixelAt(blocks, x, y);
        for (int c = 0; c < jpeg.channels; ++c) {
          const uint16_t v = s.channels == 1 ? s.v[0] : s.v[2 - c];
          const int expected = s.ten_bit ? v / 4 : v;
          ASSERT_NEAR(jpeg.At(x, y, c), expected, 8)
              << q.name << " x " << x << " y " << y << " channel " << c;
        }
      }
    }
  }
  EXPECT_GT(sizes[0], sizes[1]);
  EXPECT_GT(sizes[1], sizes[2]);
}

TEST_P(ImageFileRoundTrip, BmpKeepsTheDepthAndStoresRowsBottomUp) {
  const test::BmpFile bmp = test::ReadBmp(Save(kFileBmp, source_, "image.bmp"));
  ASSERT_TRUE(bmp.ok);
  const int32_t bpp = GetParam();
  const uint32_t offset = bpp <= 8 ? 1078 : 54;
  EXPECT_EQ(bmp.pixel_offset, offset);
  EXPECT_EQ(bmp.file_size_field, offset + source_.byte_count());
  EXPECT_EQ(bmp.actual_size, offset + source_.byte_count());
  EXPECT_EQ(bmp.width, kWidth);
  EXPECT_EQ(bmp.height, kHeight);
  EXPECT_EQ(bmp.planes, 1);
  EXPECT_EQ(bmp.bit_count, bpp);
  EXPECT_EQ(bmp.compression, 0u);
  if (bpp == 8) {
    ASSERT_EQ(bmp.colour_table.size(), 1024u);
    for (int i = 0; i < 256; ++i) {
      const uint8_t* e = bmp.colour_table.data() + 4 * i;
      EXPECT_TRUE(e[0] == i && e[1] == i && e[2] == i && e[3] == 0) << "entry " << i;
    }
  }
  for (int32_t i = 0; i < kHeight; ++i) {
    const uint8_t* memory_row =
        source_.bits() + static_cast<size_t>(kHeight - 1 - i) * source_.stride();
    ASSERT_EQ(bmp.stored_rows[i], std::vector<uint8_t>(memory_row, memory_row + source_.stride()))
        << "stored row " << i;
  }
}

TEST_P(ImageFileRoundTrip, RawIsThePixelMemoryWithItsPadding) {
  const std::vector<uint8_t> raw = test::ReadWholeFile(Save(kFileRaw, source_, "image.raw"));
  EXPECT_EQ(raw, std::vector<uint8_t>(source_.bits(), source_.bits() + source_.byte_count()));
}

INSTANTIATE_TEST_SUITE_P(ColourModes, ImageFileRoundTrip, testing::Values(8, 16, 24, 32, 48, 64),
                         [](const testing::TestParamInfo<int32_t>& p) {
                           return std::to_string(p.param) + "bit";
                         });

TEST(BmpFile, SensorSizedFilesHaveTheirKnownSizesAndTheLastLineFirst) {
  test::ScratchFolder folder;
  const struct {
    int32_t bpp;
    uintmax_t size;
    uint32_t offset;
  } cases[] = {{8, 1393718, 1078}, {24, 4177974, 54}};
  for (const auto& c : cases) {
    CImageBuffer image;
    ASSERT_EQ(image.Create(1360, 1024, c.bpp), 1);
    uint8_t* last_line = image.bits() + static_cast<size_t>(1023) * image.stride();
    last_line[0] = 0x77;
    const std::string path = folder.Path("sensor.bmp");
    ASSERT_EQ(SaveImageFile(path.c_str(), image, kFileBmp), 1);
    const test::BmpFile bmp = test::ReadBmp(path);
    ASSERT_TRUE(bmp.ok);
    EXPECT_EQ(bmp.actual_size, c.size);
    EXPECT_EQ(bmp.file_size_field, c.size);
    EXPECT_EQ(bmp.pixel_offset, c.offset);
    EXPECT_EQ(bmp.stored_rows[0][0], 0x77) << c.bpp;
  }
}

TEST(ImageFile, UnknownFormatsWriteNothing) {
  test::ScratchFolder folder;
  CImageBuffer image;
  ASSERT_EQ(image.Create(8, 8, 24), 1);
  for (const int32_t format : {7, -1, 100}) {
    const std::string path = folder.Path("unknown" + std::to_string(format));
    EXPECT_EQ(SaveImageFile(path.c_str(), image, format), 0);
    EXPECT_FALSE(std::filesystem::exists(path)) << format;
  }
}

TEST(ImageFile, MissingFolderEmptySourceAndNullPathReturnZero) {
  test::ScratchFolder folder;
  CImageBuffer image, empty;
  ASSERT_EQ(image.Create(8, 8, 24), 1);
  const std::string missing = folder.Path("no-such-folder/image");
  for (int32_t format = kFileBmp; format <= kFileTiff; ++format) {
    EXPECT_EQ(SaveImageFile(missing.c_str(), image, format), 0) << format;
    EXPECT_EQ(SaveImageFile(nullptr, image, format), 0) << format;
    EXPECT_EQ(SaveImageFile("", image, format), 0) << format;
    const std::string path = folder.Path("empty" + std::to_string(format));
    EXPECT_EQ(SaveImageFile(path.c_str(), empty, format), 0) << format;
    EXPECT_FALSE(std::filesystem::exists(path)) << format;
  }
}

// The codec libraries' fatal errors come back as 0 instead of ending the process.
// Runs are still found where the picture has them: a flat frame compresses to almost nothing,
// not to the eighth that codes without them would leave.
TEST(ImageFile, FlatPngStaysSmall) {
  test::ScratchFolder folder;
  CImageBuffer flat;
  ASSERT_EQ(flat.Create(640, 480, 24), 1);
  std::fill_n(flat.bits(), flat.byte_count(), uint8_t{0x40});
  WorkerPool workers(2);
  const std::string path = folder.Path("flat.png");
  ASSERT_EQ(SaveImageFile(path.c_str(), ViewOf(flat), kFilePng, {&workers}), 1);
  EXPECT_LT(std::filesystem::file_size(path), flat.byte_count() / 100);
  ExpectPngHolds(test::ReadPng(path), flat);
}

// A codec that fails makes the save return 0 and says nothing on the application's standard
// error: the library reports through its result, not by printing.
// Without noise (a synthetic gradient) the small compression finds the repeats the fast one
// cannot and writes a far smaller file of the same pixels, from bands on several threads too.
TEST(ImageFile, SmallPngCompressionPaysOnPicturesWithoutNoise) {
  test::ScratchFolder folder;
  CImageBuffer gradient;
  ASSERT_EQ(gradient.Create(640, 480, 24), 1);
  for (int32_t y = 0; y < gradient.height(); ++y) {
    uint8_t* row = gradient.bits() + static_cast<size_t>(y) * gradient.stride();
    for (int32_t x = 0; x < gradient.width(); ++x) {
      for (int32_t c = 0; c < 3; ++c) {
        row[3 * x + c] = static_cast<uint8_t>(((x * (3 - c) + y * (c + 1)) % 1024) >> 2);
      }
    }
  }
  WorkerPool workers(2);
  std::vector<uintmax_t> sizes;
  for (const PngCompression compression : {PngCompression::kFast, PngCompression::kSmall}) {
    const std::string path = folder.Path("gradient" + std::to_string(sizes.size()) + ".png");
    ASSERT_EQ(SaveImageFile(path.c_str(), ViewOf(gradient), kFilePng, {&workers, compression}), 1);
    ExpectPngHolds(test::ReadPng(path), gradient);
    sizes.push_back(std::filesystem::file_size(path));
  }
  EXPECT_LT(sizes[1] * 4, sizes[0]) << sizes[1] << " vs " << sizes[0];
}

TEST(ImageFile, CodecLibraryErrorsReturnZeroAndPrintNothing) {
  test::ScratchFolder folder;
  CImageBuffer too_wide_for_jpeg, too_wide_for_png, large;
  ASSERT_EQ(too_wide_for_jpeg.Create(70000, 1, 8), 1);   // JPEG stops at 65500
  ASSERT_EQ(too_wide_for_png.Create(1000001, 1, 8), 1);  // PNG readers stop at 1000000
  ASSERT_EQ(large.Create(300, 300, 24), 1);
  uint32_t random = 1;
  for (size_t i = 0; i < large.byte_count(); ++i) {  // noise: no codec gets it into 4 KiB
    random = random * 1664525u + 1013904223u;
    large.bits()[i] = static_cast<uint8_t>(random >> 24);
  }
  testing::internal::CaptureStderr();
  EXPECT_EQ(SaveImageFile(folder.Path("wide.jpg").c_str(), too_wide_for_jpeg, kFileJpeg70), 0);
  EXPECT_EQ(SaveImageFile(folder.Path("wide.png").c_str(), too_wide_for_png, kFilePng), 0);
#if !defined(_WIN32)
  {
    const test::FileSizeLimit full_disk(4096);  // the codecs' own writes fail
    for (int32_t format : {kFileJpeg100, kFilePng, kFileTiff}) {
      EXPECT_EQ(SaveImageFile(folder.Path("full" + std::to_string(format)).c_str(), large, format),
                0)
          << format;
    }
  }
#endif
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

std::vector<std::string> NamesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A save replaces the old file only when the new one is complete: a failure in the middle (here
// a full disk, below a write that is refused) leaves the old picture intact and no temporary
// behind, in every format.
TEST(ImageFile, AFailedSaveLeavesTheOldFileAndNoTemporary) {
  test::ScratchFolder folder;
  CImageBuffer small, large;
  ASSERT_EQ(small.Create(16, 16, 24), 1);
  ASSERT_EQ(large.Create(300, 300, 24), 1);
  test::FillPattern(small, false);
  test::FillPattern(large, true);
  for (int32_t format = kFileBmp; format <= kFileTiff; ++format) {
    const std::string path = folder.Path("picture" + std::to_string(format));
    ASSERT_EQ(SaveImageFile(path.c_str(), small, format), 1) << format;
    const std::vector<uint8_t> good = test::ReadWholeFile(path);
    EXPECT_EQ(SaveImageFile(path.c_str(), large, 99), 0);  // an unknown format
#if !defined(_WIN32)
    {
      const test::FileSizeLimit full_disk(good.size() + 1024);
      ASSERT_TRUE(full_disk.active());
      EXPECT_EQ(SaveImageFile(path.c_str(), large, format), 0) << format;
    }
#endif
    EXPECT_EQ(test::ReadWholeFile(path), good) << format;
    EXPECT_EQ(NamesIn(folder.root()).size(), static_cast<size_t>(format + 1)) << format;
    // And a save that succeeds replaces it.
    ASSERT_EQ(SaveImageFile(path.c_str(), large, format), 1) << format;
    EXPECT_NE(test::ReadWholeFile(path), good) << format;
  }
  EXPECT_EQ(NamesIn(folder.root()),
            (std::vector<std::string>{"picture0", "picture1", "picture2", "picture3", "picture4",
                                      "picture5", "picture6"}));
}

#if !defined(_WIN32)
// A symbolic link keeps pointing at the picture: the file it names is replaced, not the link.
TEST(ImageFile, ASaveThroughASymbolicLinkReplacesItsFile) {
  test::ScratchFolder folder;
  CImageBuffer image;
  ASSERT_EQ(image.Create(16, 16, 8), 1);
  const std::string real = folder.Path("real.bmp"), link = folder.Path("link.bmp");
  FillWithGarbage(real, 10);
  std::filesystem::create_symlink(real, link);
  ASSERT_EQ(SaveImageFile(link.c_str(), image, kFileBmp), 1);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_TRUE(test::ReadBmp(real).ok);
}
#endif

// A device that refuses every byte: each writer must notice and report failure.
TEST(ImageFile, WriteErrorsReturnZero) {
#if defined(_WIN32)
  GTEST_SKIP() << "no full device on Windows";
#else
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  CImageBuffer image;
  ASSERT_EQ(image.Create(200, 200, 24), 1);
  test::FillPattern(image, false);
  for (int32_t format = kFileBmp; format <= kFileTiff; ++format) {
    EXPECT_EQ(SaveImageFile("/dev/full", image, format), 0) << format;
  }
#endif
}

}  // namespace
}  // namespace quorix
