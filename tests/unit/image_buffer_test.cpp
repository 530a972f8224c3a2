/*
 * Tests how an image buffer is allocated, described and copied, and how the kernel runners clip a
 * rectangle onto a destination before calling a kernel. Buffers are bottom-up bitmaps, so picture
 * row 0 is the last memory row, and the clipping cases check that rectangles given in picture
 * coordinates reach the kernel as memory rows. Recording kernels copy their arguments into globals
 * so that each test can inspect what the runner passed.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "image/image_buffer.h"
#include "image/kernel_runner.h"

namespace quorix {
namespace {

struct StrideCase {
  int32_t width, height, bits_per_pixel, stride;
  bool drawable;  // a platform surface (DIB section) rather than heap pixels
};

class BufferCreate : public testing::TestWithParam<StrideCase> {};

TEST_P(BufferCreate, FillsHeaderStrideAndZeroedPixels) {
  const StrideCase c = GetParam();
  CImageBuffer buffer;
  ASSERT_EQ(buffer.Create(c.width, c.height, c.bits_per_pixel), 1);
  EXPECT_EQ(buffer.stride(), c.stride);
  EXPECT_EQ(buffer.width(), c.width);
  EXPECT_EQ(buffer.height(), c.height);
  EXPECT_EQ(buffer.bits_per_pixel(), c.bits_per_pixel);
  EXPECT_EQ(buffer.byte_count(), static_cast<size_t>(c.stride) * c.height);
  // In these cases depths up to 32 bits get a drawing surface with a device context; 48 and 64
  // bits stay on the heap with none.
  EXPECT_EQ(buffer.dc() != nullptr, c.drawable);
  EXPECT_EQ(buffer.on_heap(), !c.drawable);
  const BitmapInfoHeader& h = buffer.info().header;
  EXPECT_EQ(h.size, 40u);
  EXPECT_EQ(h.width, c.width);
  EXPECT_EQ(h.height, c.height);
  EXPECT_EQ(h.planes, 1);
  EXPECT_EQ(h.bit_count, c.bits_per_pixel);
  EXPECT_EQ(h.compression, 0u);
  EXPECT_EQ(h.size_image, 0u);
  const std::vector<uint8_t> zeros(buffer.byte_count(), 0);
  EXPECT_EQ(std::memcmp(buffer.bits(), zeros.data(), zeros.size()), 0);
}

// Stride is row bytes rounded up to a multiple of four: 1359 × 3 = 4077 becomes 4080, 170 × 1
// becomes 172, 3 × 2 = 6 becomes 8, and 5 × 6 = 30 at 48 bits becomes 32, while 1360 × 3 and 5 × 8
// already divide by four.
INSTANTIATE_TEST_SUITE_P(
    Cases, BufferCreate,
    testing::Values(StrideCase{1360, 1024, 24, 4080, true}, StrideCase{1359, 1024, 24, 4080, true},
                    StrideCase{1360, 1024, 8, 1360, true}, StrideCase{170, 3, 8, 172, true},
                    StrideCase{3, 2, 16, 8, true}, StrideCase{5, 2, 32, 20, true},
                    StrideCase{5, 3, 48, 32, false}, StrideCase{4, 3, 48, 24, false},
                    StrideCase{5, 3, 64, 40, false}));

// Every refused call returns 0 and must leave the earlier 6 × 4, 24-bit buffer intact, with stride
// 20 (18 row bytes rounded up) and the marker byte 77. The refusals are zero or negative sizes,
// depths 0 and 65, and a 65536 × 65536 request.
TEST(ImageBuffer, RefusedCreateLeavesTheBufferAsItWas) {
  CImageBuffer buffer;
  ASSERT_EQ(buffer.Create(6, 4, 24), 1);
  buffer.bits()[0] = 77;
  const struct {
    int32_t width, height, bits_per_pixel;
  } refused[] = {{0, 10, 8},  {10, -1, 8},  {10, 10, 0},
                 {-5, 10, 8}, {10, 10, 65}, {65536, 65536, 8}};
  for (const auto& r : refused) {
    EXPECT_EQ(buffer.Create(r.width, r.height, r.bits_per_pixel), 0);
    EXPECT_EQ(buffer.width(), 6);
    EXPECT_EQ(buffer.height(), 4);
    EXPECT_EQ(buffer.stride(), 20);
    EXPECT_EQ(buffer.bits()[0], 77);
  }
}

// The header size field stays 40 whether the buffer was never created or was freed, while Free
// zeroes sizes, depth, device context and the palette; a second Free on the emptied buffer is also
// exercised.
TEST(ImageBuffer, EmptyAndFreedBuffersKeepTheHeaderSize) {
  CImageBuffer buffer;
  EXPECT_TRUE(buffer.empty());
  EXPECT_EQ(buffer.info().header.size, 40u);
  buffer.Free();
  EXPECT_EQ(buffer.info().header.size, 40u);
  ASSERT_EQ(buffer.Create(10, 10, 8), 1);
  buffer.Free();
  buffer.Free();
  EXPECT_TRUE(buffer.empty());
  EXPECT_EQ(buffer.width(), 0);
  EXPECT_EQ(buffer.stride(), 0);
  EXPECT_EQ(buffer.bits_per_pixel(), 0);
  EXPECT_EQ(buffer.dc(), nullptr);
  EXPECT_EQ(buffer.info().header.size, 40u);
  EXPECT_EQ(buffer.info().header.width, 0);
  EXPECT_EQ(buffer.info().colors[255].red, 0);
}

// 8-bit buffers, including one made by CreateLike, carry palette entry i = (i, i, i, 0); a 24-bit
// buffer leaves the palette zeroed, as entry 200 shows.
TEST(ImageBuffer, EightBitBuffersCarryTheGrayRamp) {
  CImageBuffer gray;
  ASSERT_EQ(gray.Create(7, 3, 8), 1);
  CImageBuffer like;
  ASSERT_EQ(like.CreateLike(&gray), 1);
  for (const CImageBuffer* buffer : {&gray, &like}) {
    for (int i = 0; i < 256; ++i) {
      const RgbQuad& entry = buffer->info().colors[i];
      ASSERT_EQ(entry.blue, i);
      ASSERT_EQ(entry.green, i);
      ASSERT_EQ(entry.red, i);
      ASSERT_EQ(entry.reserved, 0);
    }
  }
  CImageBuffer colour;
  ASSERT_EQ(colour.Create(7, 3, 24), 1);
  EXPECT_EQ(colour.info().colors[200].red, 0);
}

// CreateLike fails on a null or empty source; otherwise it takes size, stride, depth and the
// heap-or-surface choice from the source but gets its own zeroed pixels, so the 0xAB fill never
// reaches the target.
TEST(ImageBuffer, CreateLikeCopiesTheFormatNotThePixels) {
  CImageBuffer empty;
  CImageBuffer target;
  EXPECT_EQ(target.CreateLike(nullptr), 0);
  EXPECT_EQ(target.CreateLike(&empty), 0);
  for (int32_t bits : {8, 24, 48, 64}) {
    CImageBuffer source;
    ASSERT_EQ(source.Create(9, 5, bits), 1);
    std::memset(source.bits(), 0xAB, source.byte_count());
    ASSERT_EQ(target.CreateLike(&source), 1);
    EXPECT_EQ(target.width(), 9);
    EXPECT_EQ(target.height(), 5);
    EXPECT_EQ(target.stride(), source.stride());
    EXPECT_EQ(target.bits_per_pixel(), bits);
    EXPECT_EQ(target.on_heap(), source.on_heap());
    EXPECT_NE(target.bits(), source.bits());
    EXPECT_EQ(target.bits()[0], 0);
  }
}

TEST(ImageBuffer, DrawCopiesBetweenSurfacesInPictureCoordinates) {
  CImageBuffer source, target, heap;
  ASSERT_EQ(source.Create(4, 3, 8), 1);
  ASSERT_EQ(target.Create(4, 3, 8), 1);
  ASSERT_EQ(heap.Create(4, 3, 48), 1);
  for (int32_t row = 0; row < 3; ++row) {
    for (int32_t x = 0; x < 4; ++x) source.bits()[row * 4 + x] = static_cast<uint8_t>(10 * row + x);
  }
  // Picture row 0 is memory row 2 of a bottom-up bitmap.
  const ImageRect top_left{0, 0, 2, 1};
  // Rect {0, 0, 2, 1} is picture row 0, columns 0 and 1, which is memory row 2 holding 20 and 21;
  // drawn at picture point (2, 2) of a 3-row target it lands in memory row 0, columns 2 and 3.
  ASSERT_NE(target.Draw(&source, &top_left, 2, 2), 0);
  EXPECT_EQ(target.bits()[0 * 4 + 2], 20);
  EXPECT_EQ(target.bits()[0 * 4 + 3], 21);
  ASSERT_NE(target.Draw(&source, nullptr, 0, 0), 0);
  EXPECT_EQ(std::memcmp(target.bits(), source.bits(), source.byte_count()), 0);
  // A heap-backed 48-bit source and a null source both make Draw return 0.
  EXPECT_EQ(target.Draw(&heap, nullptr, 0, 0), 0);
  EXPECT_EQ(target.Draw(nullptr, nullptr, 0, 0), 0);
}

// A kernel that records what the runner handed it.
KernelArgs g_seen;
int32_t g_calls = 0;
// Returns 7 so the tests can tell that RunKernel passes the kernel's own result back.
int32_t RecordingKernel(const KernelArgs& args) {
  g_seen = args;
  ++g_calls;
  return 7;
}

// One clipping scenario: buffer sizes, an optional source rectangle in picture coordinates, the
// destination point, whether the kernel should run, and the source rectangle and destination point
// it should receive.
struct ClipCase {
  const char* name;
  int32_t dst_w, dst_h, src_w, src_h;
  bool has_rect;
  ImageRect rect;
  int32_t x, y;
  bool runs;
  KernelRect expected_src;  // memory rows
  int32_t expected_x, expected_y;
};

class RunKernelClipping : public testing::TestWithParam<ClipCase> {};

TEST_P(RunKernelClipping, HandsTheKernelTheClippedMemoryRectangle) {
  const ClipCase c = GetParam();
  CImageBuffer dst, src;
  ASSERT_EQ(dst.Create(c.dst_w, c.dst_h, 24), 1);
  ASSERT_EQ(src.Create(c.src_w, c.src_h, 8), 1);
  // Resetting the globals makes a refused case show zero calls and keeps a record from an earlier
  // case from passing.
  g_calls = 0;
  g_seen = KernelArgs{};
  int marker = 0;
  const int32_t result = RunKernel(&dst, RecordingKernel, &src, c.has_rect ? &c.rect : nullptr, c.x,
                                   c.y, &marker, &g_calls);
  if (!c.runs) {
    EXPECT_EQ(result, 0);
    EXPECT_EQ(g_calls, 0);
    return;
  }
  EXPECT_EQ(result, 7);
  ASSERT_EQ(g_calls, 1);
  EXPECT_EQ(g_seen.src_rect.left, c.expected_src.left);
  EXPECT_EQ(g_seen.src_rect.top, c.expected_src.top);
  EXPECT_EQ(g_seen.src_rect.right, c.expected_src.right);
  EXPECT_EQ(g_seen.src_rect.bottom, c.expected_src.bottom);
  EXPECT_EQ(g_seen.dst_x, c.expected_x);
  EXPECT_EQ(g_seen.dst_y, c.expected_y);
  EXPECT_EQ(g_seen.dst, dst.bits());
  EXPECT_EQ(g_seen.src, src.bits());
  EXPECT_EQ(g_seen.dst_bytes_per_pixel, 3);
  EXPECT_EQ(g_seen.src_bytes_per_pixel, 1);
  EXPECT_EQ(g_seen.dst_stride, dst.stride());
  EXPECT_EQ(g_seen.src_stride, src.stride());
  EXPECT_EQ(g_seen.params, &marker);
  EXPECT_EQ(g_seen.extra, &g_calls);
}

// In offset, point (3, 2) leaves a 7 × 6 overlap; source picture rows 0 to 5 are memory rows 2 to
// 7, and destination picture rows 2 to 7 start at memory row 8 - (2 + 6) = 0. In
// rect_left_of_source the rectangle is cut to {0, 0, 3, 2} and the point moved by the cut to (2,
// 1), giving source memory rows 6 and 7 and destination row 8 - 3 = 5. Cases with no overlap, the
// extreme point among them, must not call the kernel.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunKernelClipping,
    testing::Values(
        ClipCase{"whole", 10, 8, 10, 8, false, {}, 0, 0, true, {0, 0, 10, 8}, 0, 0},
        // A smaller destination takes the overlap only: picture rows 0..3 are source memory
        // rows 4..7.
        ClipCase{"smaller_destination", 6, 4, 10, 8, false, {}, 0, 0, true, {0, 4, 6, 8}, 0, 0},
        ClipCase{"offset", 10, 8, 10, 8, false, {}, 3, 2, true, {0, 2, 7, 8}, 3, 0},
        ClipCase{"negative_point", 10, 8, 10, 8, false, {}, -3, -2, true, {3, 0, 10, 6}, 0, 2},
        ClipCase{"rect", 10, 8, 10, 8, true, {2, 1, 5, 4}, 0, 0, true, {2, 4, 5, 7}, 0, 5},
        ClipCase{"rect_left_of_source",
                 10,
                 8,
                 10,
                 8,
                 true,
                 {-2, -1, 3, 2},
                 0,
                 0,
                 true,
                 {0, 6, 3, 8},
                 2,
                 5},
        ClipCase{"x_beyond", 10, 8, 10, 8, false, {}, 10, 0, false, {}, 0, 0},
        ClipCase{"y_beyond", 10, 8, 10, 8, false, {}, 0, 8, false, {}, 0, 0},
        ClipCase{"left_of_destination", 10, 8, 10, 8, false, {}, -10, 0, false, {}, 0, 0},
        ClipCase{"rect_beyond_source", 10, 8, 10, 8, true, {10, 0, 14, 4}, 0, 0, false, {}, 0, 0},
        ClipCase{"empty_rect", 10, 8, 10, 8, true, {3, 3, 3, 5}, 0, 0, false, {}, 0, 0},
        ClipCase{"wild_point", 10, 8, 10, 8, false, {}, INT32_MIN, INT32_MAX, false, {}, 0, 0}),
    [](const testing::TestParamInfo<ClipCase>& param) { return std::string(param.param.name); });

// The shorter calls rely on defaults for the point and the two pass-through pointers; a null
// kernel, null destination, null source or empty source each returns 0 without calling the kernel.
TEST(RunKernel, RefusesMissingKernelsAndBuffers) {
  CImageBuffer a, empty;
  ASSERT_EQ(a.Create(4, 4, 8), 1);
  g_calls = 0;
  EXPECT_EQ(RunKernel(&a, nullptr, &a, nullptr), 0);
  EXPECT_EQ(RunKernel(nullptr, RecordingKernel, &a, nullptr), 0);
  EXPECT_EQ(RunKernel(&a, RecordingKernel, nullptr, nullptr), 0);
  EXPECT_EQ(RunKernel(&a, RecordingKernel, &empty, nullptr), 0);
  EXPECT_EQ(g_calls, 0);
}

ScaledKernelArgs g_scaled;
int32_t RecordingScaledKernel(const ScaledKernelArgs& args) {
  g_scaled = args;
  return 1;
}

// With null rectangles the scaled runner covers both whole buffers, and the 3-pixel 8-bit
// destination row pads to stride 4. A source rectangle reaching column 9 of an 8-wide source, or a
// null kernel, returns 0.
TEST(RunScaledKernel, FillsWholeRectanglesAndRefusesOutsideOnes) {
  CImageBuffer dst, src;
  ASSERT_EQ(dst.Create(3, 2, 8), 1);
  ASSERT_EQ(src.Create(8, 5, 8), 1);
  ASSERT_EQ(RunScaledKernel(&dst, RecordingScaledKernel, &src, nullptr, nullptr, nullptr, nullptr),
            1);
  EXPECT_EQ(g_scaled.dst_rect.right, 3);
  EXPECT_EQ(g_scaled.dst_rect.bottom, 2);
  EXPECT_EQ(g_scaled.src_rect.right, 8);
  EXPECT_EQ(g_scaled.src_rect.bottom, 5);
  EXPECT_EQ(g_scaled.dst_width, 3);
  EXPECT_EQ(g_scaled.src_height, 5);
  EXPECT_EQ(g_scaled.dst_stride, 4);
  EXPECT_EQ(g_scaled.src_stride, 8);
  const ImageRect outside{0, 0, 9, 5};
  EXPECT_EQ(RunScaledKernel(&dst, RecordingScaledKernel, &src, &outside, nullptr, nullptr, nullptr),
            0);
  EXPECT_EQ(RunScaledKernel(&dst, nullptr, &src, nullptr, nullptr, nullptr, nullptr), 0);
}

}  // namespace
}  // namespace quorix
