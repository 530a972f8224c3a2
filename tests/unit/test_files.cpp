/*
 * Reads and writes pixels of a CImageBuffer whose layout follows its bits per pixel: 8 and 16 bits
 * are one channel, 24 and 48 bits three, any other depth four, and 16, 48 and 64 bits store each
 * sample as a 16-bit little-endian word. PixelAt and FillPattern work out sample addresses the
 * same way, so a test can fill a buffer and read each sample back from the place it was written.
 */
#include "test_files.h"

#include <atomic>
#include <cstring>
#include <random>

namespace quorix::test {

namespace {

int ChannelsOf(int bits_per_pixel) {
  switch (bits_per_pixel) {
    case 8:
    case 16:
      return 1;
    case 24:
    case 48:
      return 3;
    default:
      // Any depth not listed above, 32 and 64 included, counts as four channels.
      return 4;
  }
}

bool IsTenBit(int bits_per_pixel) {
  return bits_per_pixel == 16 || bits_per_pixel == 48 || bits_per_pixel == 64;
}

}  // namespace

SourcePixel PixelAt(const CImageBuffer& image, int32_t x, int32_t y) {
  SourcePixel p{ChannelsOf(image.bits_per_pixel()), IsTenBit(image.bits_per_pixel()), {}};
  const int sample_bytes = p.ten_bit ? 2 : 1;
  // The row start comes from the stride, then x times the pixel's bytes: at 48 bits, x = 2 lands 2
  // * 3 * 2 = 12 bytes into the row.
  const uint8_t* s = image.bits() + static_cast<size_t>(y) * image.stride() +
                     static_cast<size_t>(x) * p.channels * sample_bytes;
  for (int c = 0; c < p.channels; ++c) {
    // The low byte comes first: the bytes 0xFF, 0x03 read as 1023.
    p.v[c] = p.ten_bit ? static_cast<uint16_t>(s[2 * c] | s[2 * c + 1] << 8) : s[c];
  }
  return p;
}

void FillPattern(CImageBuffer& image, bool blocky) {
  const int bpp = image.bits_per_pixel();
  const int channels = ChannelsOf(bpp);
  const bool ten_bit = IsTenBit(bpp);
  const int sample_bytes = ten_bit ? 2 : 1;
  const uint32_t full = ten_bit ? 1023 : 255;
  // Bytes the loops never write, such as the padding past the last pixel of each row, keep 0xCD.
  std::memset(image.bits(), 0xCD, image.byte_count());
  for (int32_t y = 0; y < image.height(); ++y) {
    uint8_t* row = image.bits() + static_cast<size_t>(y) * image.stride();
    for (int32_t x = 0; x < image.width(); ++x) {
      for (int c = 0; c < channels; ++c) {
        uint32_t v;
        if (c == 3) {
          // The fourth channel is zero wherever x + y is a multiple of 3, and otherwise a value
          // from 0 to full.
          v = (x + y) % 3 == 0 ? 0 : (x * 11 + y) % (full + 1);
        } else if (blocky) {
          const int bx = x / 16, by = y / 16;
          const uint32_t base = bx == 0 && by == 0 ? 255 : ((bx * 5 + by * 3) % 7) * 36;
          // Block (0, 0) is 255 on every channel; elsewhere a base from 0 to 216 gets 80 added per
          // channel and wraps at 256.
          const uint32_t v8 = bx == 0 && by == 0 ? 255 : (base + c * 80) % 256;
          // Widened as v8 * 4 + 3, so 255 becomes 1023 and 0 becomes 3.
          v = ten_bit ? v8 * 4 + 3 : v8;
        } else if (x == 0 && y == 0) {
          v = full;
        } else if (x == 1 && y == 0) {
          v = 0;
        } else {
          v = ten_bit ? (x * 29 + y * 53 + c * 341) % 1024 : (x * 7 + y * 13 + c * 85) % 256;
        }
        uint8_t* s = row + (static_cast<size_t>(x) * channels + c) * sample_bytes;
        // The low byte goes first, the order PixelAt reads.
        s[0] = static_cast<uint8_t>(v);
        if (ten_bit) s[1] = static_cast<uint8_t>(v >> 8);
      }
    }
  }
}

}  // namespace quorix::test
