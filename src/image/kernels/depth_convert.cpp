/*
 * Implements the depth and channel-order kernels as small per-pixel functions passed to one
 * walker, ConvertPixels, which visits the kernel rectangle row by row and reads source rows in
 * order or reversed. Sixteen-bit samples go through LoadSample16 and StoreSample16, and the 10-bit
 * scalings are shared by the gray and colour converters. CopyRowsFlipped instead moves whole row
 * spans with memmove.
 */
#include "image/kernels/depth_convert.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "image/kernels/sample_access.h"

namespace quorix {
namespace {

// Chosen at compile time: destination row y reads source row y, or height - 1 - y, so with height
// 4 row 0 reads row 3.
enum class RowOrder { kSame, kReversed };

// Walks the rectangle pixel by pixel and applies `convert(destination pixel, source pixel)`.
template <RowOrder kOrder, typename Convert>
int32_t ConvertPixels(const KernelArgs& args, Convert convert) {
  const int32_t height = args.height();
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* in = args.SourceRow(kOrder == RowOrder::kSame ? y : height - 1 - y);
    uint8_t* out = args.DestinationRow(y);
    for (int32_t x = 0; x < args.width(); ++x) {
      convert(out + static_cast<ptrdiff_t>(x) * args.dst_bytes_per_pixel,
              in + static_cast<ptrdiff_t>(x) * args.src_bytes_per_pixel);
    }
  }
  return 1;
}

// Keeps the top 8 of 10 significant bits: 1023 >> 2 = 255, while 1024 >> 2 = 256 wraps to 0 in the
// cast.
uint8_t To8Bit(const uint8_t* sample16) {
  return static_cast<uint8_t>(LoadSample16(sample16) >> 2);
}

// 1023 << 6 = 65472; any bit of the sample above bit 9 is lost in the cast.
uint16_t ToFullRange(const uint8_t* sample16) {
  return static_cast<uint16_t>(LoadSample16(sample16) << 6);
}

void Gray16To8Pixel(uint8_t* out, const uint8_t* in) {
  out[0] = To8Bit(in);
}

// Only the first three bytes are copied, so a 32-bit source's fourth byte is dropped.
void Color24Pixel(uint8_t* out, const uint8_t* in) {
  std::memcpy(out, in, 3);
}

// Reads 16-bit channels at byte offsets 0, 2 and 4; a 64-bit source's fourth channel is ignored.
void Color48To24Pixel(uint8_t* out, const uint8_t* in) {
  for (int channel = 0; channel < 3; ++channel) out[channel] = To8Bit(in + 2 * channel);
}

// Three 16-bit channels scaled to the full range, in the same or reversed order.
// All three are read before any is written, so the conversion may run in place.
template <bool kSwap>
void Color10To48Pixel(uint8_t* out, const uint8_t* in) {
  const uint16_t channels[3] = {ToFullRange(in), ToFullRange(in + 2), ToFullRange(in + 4)};
  for (int channel = 0; channel < 3; ++channel) {
    StoreSample16(out + 2 * channel, channels[kSwap ? 2 - channel : channel]);
  }
}

template <bool kSwap>
void Color10To64Pixel(uint8_t* out, const uint8_t* in) {
  Color10To48Pixel<kSwap>(out, in);
  StoreSample16(out + 6, 0xFFFF);  // opaque alpha
}

}  // namespace

int32_t Gray16To8(const KernelArgs& args) {
  return ConvertPixels<RowOrder::kSame>(args, Gray16To8Pixel);
}
int32_t Gray16To8Flipped(const KernelArgs& args) {
  return ConvertPixels<RowOrder::kReversed>(args, Gray16To8Pixel);
}
int32_t Color32To24(const KernelArgs& args) {
  return ConvertPixels<RowOrder::kSame>(args, Color24Pixel);
}
int32_t Color24Flipped(const KernelArgs& args) {
  return ConvertPixels<RowOrder::kReversed>(args, Color24Pixel);
}
int32_t Color48To24(const KernelArgs& args) {
  return ConvertPixels<RowOrder::kSame>(args, Color48To24Pixel);
}
int32_t Color48To24Flipped(const KernelArgs& args) {
  return ConvertPixels<RowOrder::kReversed>(args, Color48To24Pixel);
}
int32_t Gray10To16(const KernelArgs& args) {
  return ConvertPixels<RowOrder::kSame>(
      args, [](uint8_t* out, const uint8_t* in) { StoreSample16(out, ToFullRange(in)); });
}
int32_t Color10To48(const KernelArgs& args) {
  return ConvertPixels<RowOrder::kSame>(args, Color10To48Pixel<false>);
}
int32_t Color10To48Swap(const KernelArgs& args) {
  return ConvertPixels<RowOrder::kSame>(args, Color10To48Pixel<true>);
}
int32_t Color10To64(const KernelArgs& args) {
  return ConvertPixels<RowOrder::kSame>(args, Color10To64Pixel<false>);
}
int32_t Color10To64Swap(const KernelArgs& args) {
  return ConvertPixels<RowOrder::kSame>(args, Color10To64Pixel<true>);
}
int32_t Color24Swap(const KernelArgs& args) {
  return ConvertPixels<RowOrder::kSame>(args, [](uint8_t* out, const uint8_t* in) {
    // All three bytes are read before any is written, so out and in may be the same pixel.
    const uint8_t blue = in[0], green = in[1], red = in[2];
    out[0] = red;
    out[1] = green;
    out[2] = blue;
  });
}
int32_t Color32InvertAlpha(const KernelArgs& args) {
  return ConvertPixels<RowOrder::kSame>(args, [](uint8_t* out, const uint8_t* in) {
    std::memcpy(out, in, 3);
    // Alpha 0 becomes 255 and 255 becomes 0.
    out[3] = static_cast<uint8_t>(255 - in[3]);
  });
}

int32_t CopyRowsFlipped(const KernelArgs& args) {
  // Bytes from the rectangle's first column to the end of the row, in the smaller of the two.
  const ptrdiff_t bytes =
      std::min(static_cast<ptrdiff_t>(args.dst_stride) -
                   static_cast<ptrdiff_t>(args.dst_x) * args.dst_bytes_per_pixel,
               static_cast<ptrdiff_t>(args.src_stride) -
                   static_cast<ptrdiff_t>(args.src_rect.left) * args.src_bytes_per_pixel);
  // Example: dst stride 1920, dst_x 10, 3 bytes gives 1890; src stride 2000, left 0 gives 2000;
  // 1890 bytes are copied. A start at or past the row end copies nothing yet still returns 1.
  if (bytes <= 0) return 1;
  const int32_t height = args.height();
  // With height 3, destination rows 0, 1, 2 take source rows 2, 1, 0.
  for (int32_t y = 0; y < height; ++y) {
    std::memmove(args.DestinationRow(y), args.SourceRow(height - 1 - y),
                 static_cast<size_t>(bytes));
  }
  return 1;
}

}  // namespace quorix
