/*
 * Drives the image kernels through RunKernel and RunScaledKernel on tiny buffers whose every byte
 * is known. It covers packed rows spread to the stride, colour-to-gray weighting, the depth
 * converters in one parameterised table, in-place channel swaps and nearest-pixel preview scaling.
 * Each test fills a source with values that differ by row, column and channel, runs one kernel,
 * and reads back exact bytes. A swapped channel, a flipped row or a wrong shift therefore shows as
 * a mismatch. Sixteen-bit samples are written and read through StoreSample16 and LoadSample16, so
 * expectations are stated as sample values, not byte layouts.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "image/image_buffer.h"
#include "image/kernel_runner.h"
#include "image/kernels/color_to_gray.h"
#include "image/kernels/depth_convert.h"
#include "image/kernels/sample_access.h"
#include "image/kernels/scale_preview.h"
#include "image/kernels/spread_rows.h"

namespace quorix {
namespace {

// A pixel's address is row × stride plus column × bytes per pixel, so the padding at the end of
// each row is stepped over.
uint8_t* PixelPointer(CImageBuffer& b, int32_t row, int32_t column) {
  return b.bits() + row * b.stride() + column * b.bytes_per_pixel();
}

TEST(SpreadRows, MovesPackedRowsToTheStride) {
  for (const int32_t bits : {8, 16}) {
    // With these widths the stride is wider than the packed row, as asserted next; were they
    // equal, spreading would move nothing and the test would pass trivially.
    const int32_t width = bits == 8 ? 170 : 3, height = 4, bytes = bits / 8;
    CImageBuffer raw;
    ASSERT_EQ(raw.Create(width, height, bits), 1);
    ASSERT_GT(raw.stride(), width * bytes);
    std::vector<uint8_t> packed(static_cast<size_t>(width * bytes * height));
    for (size_t i = 0; i < packed.size(); ++i) packed[i] = static_cast<uint8_t>(i * 7 + 1);
    // The packed picture sits at the start of the buffer with rows back to back. The kernel then
    // runs with the same buffer as source and destination.
    std::memcpy(raw.bits(), packed.data(), packed.size());
    ASSERT_EQ(RunKernel(&raw, bits == 8 ? SpreadRows8 : SpreadRows16, &raw, nullptr), 1);
    for (int32_t row = 0; row < height; ++row) {
      EXPECT_EQ(std::memcmp(raw.bits() + row * raw.stride(), &packed[row * width * bytes],
                            static_cast<size_t>(width * bytes)),
                0)
          << "bits " << bits << " row " << row;
    }
  }
}

TEST(ColorToGray, WeighsRedGreenBlue) {
  const struct {
    uint8_t blue, green, red, gray;
  } cases[] = {{255, 0, 0, 28},      {0, 255, 0, 150}, {0, 0, 255, 76},
               {255, 255, 255, 255}, {0, 0, 0, 0},     {10, 20, 30, 21}};
  const int32_t count = static_cast<int32_t>(std::size(cases));
  CImageBuffer colour, gray;
  ASSERT_EQ(colour.Create(count, 1, 24), 1);
  ASSERT_EQ(gray.Create(count, 1, 8), 1);
  for (int32_t i = 0; i < count; ++i) {
    uint8_t* p = PixelPointer(colour, 0, i);
    p[0] = cases[i].blue;
    p[1] = cases[i].green;
    p[2] = cases[i].red;
  }
  ASSERT_EQ(RunKernel(&gray, ColorToGray, &colour, nullptr), 1);
  for (int32_t i = 0; i < count; ++i) EXPECT_EQ(gray.bits()[i], cases[i].gray) << i;
}

// Each converter on a 1-pixel-wide, 2-row picture: row 0 holds `first`, row 1 `second`; the
// expected bytes of destination rows 0 and 1.
struct ConvertCase {
  const char* name;
  PixelKernel kernel;
  int32_t source_bits, destination_bits;
  std::vector<uint16_t> first, second;  // source channels (bytes for 8-bit channels, words else)
  // Expected channels read back per destination row. A list longer than the pixel reads on into
  // the row padding.
  std::vector<uint16_t> expected_row0, expected_row1;
};

void WriteChannels(CImageBuffer& b, int32_t row, const std::vector<uint16_t>& channels,
                   bool words) {
  uint8_t* p = PixelPointer(b, row, 0);
  for (size_t i = 0; i < channels.size(); ++i) {
    if (words) {
      StoreSample16(p + 2 * i, channels[i]);
    } else {
      p[i] = static_cast<uint8_t>(channels[i]);
    }
  }
}

std::vector<uint16_t> ReadChannels(CImageBuffer& b, int32_t row, size_t count, bool words) {
  std::vector<uint16_t> channels;
  const uint8_t* p = PixelPointer(b, row, 0);
  for (size_t i = 0; i < count; ++i) channels.push_back(words ? LoadSample16(p + 2 * i) : p[i]);
  return channels;
}

class DepthConvert : public testing::TestWithParam<ConvertCase> {};

TEST_P(DepthConvert, ConvertsEachPixelInRowOrder) {
  const ConvertCase& c = GetParam();
  // Sources of 16, 48 and 64 bits hold 16-bit samples; 8, 24 and 32 hold bytes.
  const bool source_words = c.source_bits == 16 || c.source_bits >= 48;
  const bool destination_words = c.destination_bits == 16 || c.destination_bits >= 48;
  CImageBuffer source, destination;
  ASSERT_EQ(source.Create(1, 2, c.source_bits), 1);
  ASSERT_EQ(destination.Create(1, 2, c.destination_bits), 1);
  // Filling the destination with 0x5A makes any byte the kernel leaves alone visible, such as the
  // padding after a 24-bit pixel.
  std::memset(destination.bits(), 0x5A, destination.byte_count());
  WriteChannels(source, 0, c.first, source_words);
  WriteChannels(source, 1, c.second, source_words);
  ASSERT_EQ(RunKernel(&destination, c.kernel, &source, nullptr), 1);
  EXPECT_EQ(ReadChannels(destination, 0, c.expected_row0.size(), destination_words),
            c.expected_row0);
  EXPECT_EQ(ReadChannels(destination, 1, c.expected_row1.size(), destination_words),
            c.expected_row1);
}

using V = std::vector<uint16_t>;
// The expected values fit a 10-bit sample shifted down by 2 into bytes (1023 → 255, 1024 → 256 →
// 0, 1027 → 0) and up by 6 into words (1023 → 65472, 1025 → 65600 → 64). Flipped kernels swap the
// two rows, and Swap kernels reverse the colour channels. The 64-bit forms write 0xFFFF as the
// fourth channel whatever the source holds. Color32To24 leaves the fourth byte at 0x5A, and
// Color32InvertAlpha gives 255 − alpha.
INSTANTIATE_TEST_SUITE_P(
    Cases, DepthConvert,
    testing::Values(
        ConvertCase{"Gray16To8", Gray16To8, 16, 8, V{1023}, V{1024}, V{255}, V{0}},
        ConvertCase{"Gray16To8Flipped", Gray16To8Flipped, 16, 8, V{1023}, V{400}, V{100}, V{255}},
        ConvertCase{"Color32To24", Color32To24, 32, 24, V{1, 2, 3, 4}, V{5, 6, 7, 8},
                    V{1, 2, 3, 0x5A}, V{5, 6, 7, 0x5A}},
        ConvertCase{"Color24Flipped", Color24Flipped, 32, 24, V{1, 2, 3, 4}, V{5, 6, 7, 8},
                    V{5, 6, 7}, V{1, 2, 3}},
        ConvertCase{"Color48To24", Color48To24, 48, 24, V{1023, 512, 4}, V{1024, 3, 1027},
                    V{255, 128, 1}, V{0, 0, 0}},
        ConvertCase{"Color48To24From64", Color48To24, 64, 24, V{1023, 512, 4, 9}, V{8, 12, 16, 9},
                    V{255, 128, 1}, V{2, 3, 4}},
        ConvertCase{"Color48To24Flipped", Color48To24Flipped, 48, 24, V{1023, 512, 4}, V{8, 12, 16},
                    V{2, 3, 4}, V{255, 128, 1}},
        ConvertCase{"Gray10To16", Gray10To16, 16, 16, V{1023}, V{1025}, V{65472}, V{64}},
        ConvertCase{"Color10To48", Color10To48, 48, 48, V{1, 2, 3}, V{1023, 0, 1024},
                    V{64, 128, 192}, V{65472, 0, 0}},
        ConvertCase{"Color10To48Swap", Color10To48Swap, 48, 48, V{1, 2, 3}, V{4, 5, 6},
                    V{192, 128, 64}, V{384, 320, 256}},
        ConvertCase{"Color10To64", Color10To64, 64, 64, V{1, 2, 3, 7}, V{4, 5, 6, 7},
                    V{64, 128, 192, 0xFFFF}, V{256, 320, 384, 0xFFFF}},
        ConvertCase{"Color10To64Swap", Color10To64Swap, 64, 64, V{1, 2, 3, 7}, V{4, 5, 6, 7},
                    V{192, 128, 64, 0xFFFF}, V{384, 320, 256, 0xFFFF}},
        ConvertCase{"Color24Swap", Color24Swap, 24, 24, V{1, 2, 3}, V{4, 5, 6}, V{3, 2, 1},
                    V{6, 5, 4}},
        ConvertCase{"Color32InvertAlpha", Color32InvertAlpha, 32, 32, V{1, 2, 3, 0},
                    V{4, 5, 6, 200}, V{1, 2, 3, 255}, V{4, 5, 6, 55}},
        ConvertCase{"CopyRowsFlipped", CopyRowsFlipped, 24, 24, V{1, 2, 3}, V{4, 5, 6}, V{4, 5, 6},
                    V{1, 2, 3}}),
    [](const testing::TestParamInfo<ConvertCase>& param) { return std::string(param.param.name); });

// Source and destination are the same buffer here. A swap that overwrote a channel before reading
// its partner would give 1, 2, 1 instead of 3, 2, 1.
TEST(DepthConvert, SwapsRunInPlace) {
  CImageBuffer b;
  ASSERT_EQ(b.Create(1, 1, 48), 1);
  WriteChannels(b, 0, V{1, 2, 3}, true);
  // For 48 bits the swap also shifts up by 6: 3 → 192, 2 → 128, 1 → 64.
  ASSERT_EQ(RunKernel(&b, Color10To48Swap, &b, nullptr), 1);
  EXPECT_EQ(ReadChannels(b, 0, 3, true), (V{192, 128, 64}));
  // b is recreated at 24 bits for the byte-sample swap.
  ASSERT_EQ(b.Create(1, 1, 24), 1);
  WriteChannels(b, 0, V{1, 2, 3}, false);
  ASSERT_EQ(RunKernel(&b, Color24Swap, &b, nullptr), 1);
  EXPECT_EQ(ReadChannels(b, 0, 3, false), (V{3, 2, 1}));
}

TEST(ScalePreview, ShrinkingReadsEveryOtherColumnOfTheLastRow) {
  CImageBuffer source, destination;
  ASSERT_EQ(source.Create(4, 2, 8), 1);
  ASSERT_EQ(destination.Create(2, 1, 8), 1);
  for (int32_t row = 0; row < 2; ++row) {
    for (int32_t x = 0; x < 4; ++x)
      *PixelPointer(source, row, x) = static_cast<uint8_t>(10 * row + x);
  }
  // Shrinking 4×2 to 2×1 gives fx = fy = 2, so columns 0 and 2 are read. Destination row 0 reads
  // source row 1 because rows are taken from the bottom up, giving 10 and 12.
  ASSERT_EQ(RunScaledKernel(&destination, ScaleGray8, &source, nullptr, nullptr, nullptr, nullptr),
            1);
  EXPECT_EQ(destination.bits()[0], 10);
  EXPECT_EQ(destination.bits()[1], 12);
}

TEST(ScalePreview, GrowingRepeatsPixelsAndTurnsThePictureOver) {
  CImageBuffer source, destination;
  ASSERT_EQ(source.Create(2, 2, 24), 1);
  ASSERT_EQ(destination.Create(5, 3, 24), 1);
  for (int32_t row = 0; row < 2; ++row) {
    for (int32_t x = 0; x < 2; ++x) {
      uint8_t* p = PixelPointer(source, row, x);
      p[0] = static_cast<uint8_t>(10 * row + x);
      p[1] = static_cast<uint8_t>(100 + 10 * row + x);
      p[2] = static_cast<uint8_t>(200 + 10 * row + x);
    }
  }
  ASSERT_EQ(
      RunScaledKernel(&destination, ScaleColor24, &source, nullptr, nullptr, nullptr, nullptr), 1);
  // fx = 0.4, fy = 0.666...: columns 0,0,0,1,1; rows 0,0,1 read from the bottom up.
  const int32_t expected_source_row[3] = {1, 1, 0};
  const int32_t expected_source_column[5] = {0, 0, 0, 1, 1};
  for (int32_t i = 0; i < 3; ++i) {
    for (int32_t j = 0; j < 5; ++j) {
      const uint8_t* p = PixelPointer(destination, i, j);
      // Each source pixel's three bytes carry 10 × row + column, offset by 0, 100 and 200, so both
      // the position and the channel order are checked.
      const int32_t v = 10 * expected_source_row[i] + expected_source_column[j];
      EXPECT_EQ(p[0], v);
      EXPECT_EQ(p[1], 100 + v);
      EXPECT_EQ(p[2], 200 + v);
    }
  }
}

}  // namespace
}  // namespace quorix
