/*
 * Converts one row of source pixels into a file's sample layout for the image writers: gray or
 * blue-first colour samples of one or two bytes become 8-bit, big-endian 16-bit or host-order
 * 16-bit samples, optionally red first, with a fourth channel dropped, inverted, zeroed or set
 * full. The exported functions are thin instantiations of GrayRow and ColourRow, which walk the
 * row pixel by pixel and hand each sample to Store for scaling and byte order, or the fourth
 * channel to StoreRaw, unscaled. Each writes width pixels into d, which must hold width times the
 * output pixel size.
 */
#include "output/sample_rows.h"

#include <cstring>

namespace quorix::rows {
namespace {

// How a file sample is stored.
enum class Out { k8, k16BigEndian, k16Host };
// What becomes of the fourth channel.
enum class Fourth { kDropped, kInverted, kZero, kFull };

// Two-byte source samples go through TenBitTo8 or TenBitTo16; a one-byte sample reaching a 16-bit
// output also goes through TenBitTo16, since those branches ignore wide_source. Returns the
// position after the stored sample.
template <Out kOut>
inline uint8_t* Store(uint8_t* d, uint16_t ten_bit_or_byte, bool wide_source) {
  if constexpr (kOut == Out::k8) {
    *d = wide_source ? TenBitTo8(ten_bit_or_byte) : static_cast<uint8_t>(ten_bit_or_byte);
    return d + 1;
  } else if constexpr (kOut == Out::k16BigEndian) {
    const uint16_t v = TenBitTo16(ten_bit_or_byte);
    d[0] = static_cast<uint8_t>(v >> 8);
    d[1] = static_cast<uint8_t>(v);
    return d + 2;
  } else {
    const uint16_t v = TenBitTo16(ten_bit_or_byte);
    std::memcpy(d, &v, 2);
    return d + 2;
  }
}

// Stores the value unconverted, so the fourth channel's 0, 0xFF or 0xFFFF land exactly instead of
// being scaled.
template <Out kOut>
inline uint8_t* StoreRaw(uint8_t* d, uint16_t value) {
  if constexpr (kOut == Out::k8) {
    *d = static_cast<uint8_t>(value);
    return d + 1;
  } else if constexpr (kOut == Out::k16BigEndian) {
    d[0] = static_cast<uint8_t>(value >> 8);
    d[1] = static_cast<uint8_t>(value);
    return d + 2;
  } else {
    std::memcpy(d, &value, 2);
    return d + 2;
  }
}

// One row of colour pixels with channels blue, green, red (and a fourth) of kSourceBytes each.
template <int kSourceBytes, int kSourceChannels, bool kRedFirst, Out kOut, Fourth kFourth>
void ColourRow(uint8_t* d, const uint8_t* s, int32_t width) {
  constexpr bool kWide = kSourceBytes == 2;
  const auto load = [](const uint8_t* p) -> uint16_t { return kWide ? LoadLe16(p) : *p; };
  // Each step moves s by a whole source pixel, for example 8 bytes for two-byte samples in four
  // channels, so a dropped fourth channel is skipped.
  for (int32_t x = 0; x < width; ++x, s += kSourceBytes * kSourceChannels) {
    // Source channels are always blue, green, red at sample offsets 0, 1 and 2; kRedFirst only
    // swaps which of blue and red is stored first.
    const uint16_t blue = load(s), green = load(s + kSourceBytes), red = load(s + 2 * kSourceBytes);
    d = Store<kOut>(d, kRedFirst ? red : blue, kWide);
    d = Store<kOut>(d, green, kWide);
    d = Store<kOut>(d, kRedFirst ? blue : red, kWide);
    // The full value of the output sample, 255 for 8-bit and 65535 for 16-bit: kInverted turns a
    // fourth byte of 0 into 255.
    constexpr uint16_t kFull = kOut == Out::k8 ? 0xFF : 0xFFFF;
    if constexpr (kFourth == Fourth::kInverted) {
      d = StoreRaw<kOut>(d, static_cast<uint16_t>(kFull - load(s + 3 * kSourceBytes)));
    } else if constexpr (kFourth == Fourth::kZero) {
      d = StoreRaw<kOut>(d, 0);
    } else if constexpr (kFourth == Fourth::kFull) {
      d = StoreRaw<kOut>(d, kFull);
    }
  }
}

// One row of gray pixels of kSourceBytes each, to kCopies equal file samples per pixel.
template <int kSourceBytes, Out kOut, int kCopies>
void GrayRow(uint8_t* d, const uint8_t* s, int32_t width) {
  constexpr bool kWide = kSourceBytes == 2;
  for (int32_t x = 0; x < width; ++x, s += kSourceBytes) {
    const uint16_t v = kWide ? LoadLe16(s) : *s;
    // With kCopies 3 the gray value fills all three colour samples: a one-byte gray 40 is stored
    // as 40, 40, 40.
    for (int c = 0; c < kCopies; ++c) d = Store<kOut>(d, v, kWide);
  }
}

}  // namespace

// Plain copies for rows already in file layout: width bytes, or width times three.
void Copy8(uint8_t* d, const uint8_t* s, int32_t width) {
  std::memcpy(d, s, static_cast<size_t>(width));
}
void Copy24(uint8_t* d, const uint8_t* s, int32_t width) {
  std::memcpy(d, s, static_cast<size_t>(width) * 3);
}
void Gray16ToBigEndian16(uint8_t* d, const uint8_t* s, int32_t w) {
  GrayRow<2, Out::k16BigEndian, 1>(d, s, w);
}
void Gray16ToHost16(uint8_t* d, const uint8_t* s, int32_t w) {
  GrayRow<2, Out::k16Host, 1>(d, s, w);
}
void Gray16To8(uint8_t* d, const uint8_t* s, int32_t w) {
  GrayRow<2, Out::k8, 1>(d, s, w);
}
void Gray8ToBgr24(uint8_t* d, const uint8_t* s, int32_t w) {
  GrayRow<1, Out::k8, 3>(d, s, w);
}
void Gray16ToBgr24(uint8_t* d, const uint8_t* s, int32_t w) {
  GrayRow<2, Out::k8, 3>(d, s, w);
}

void Bgr24ToRgb24(uint8_t* d, const uint8_t* s, int32_t w) {
  ColourRow<1, 3, true, Out::k8, Fourth::kDropped>(d, s, w);
}
void Bgrx32ToBgr24(uint8_t* d, const uint8_t* s, int32_t w) {
  ColourRow<1, 4, false, Out::k8, Fourth::kDropped>(d, s, w);
}
void Bgr48ToRgb24(uint8_t* d, const uint8_t* s, int32_t w) {
  ColourRow<2, 3, true, Out::k8, Fourth::kDropped>(d, s, w);
}
void Bgr48ToBgr24(uint8_t* d, const uint8_t* s, int32_t w) {
  ColourRow<2, 3, false, Out::k8, Fourth::kDropped>(d, s, w);
}
void Bgrx64ToRgb24(uint8_t* d, const uint8_t* s, int32_t w) {
  ColourRow<2, 4, true, Out::k8, Fourth::kDropped>(d, s, w);
}
void Bgrx64ToBgr24(uint8_t* d, const uint8_t* s, int32_t w) {
  ColourRow<2, 4, false, Out::k8, Fourth::kDropped>(d, s, w);
}
void Bgrx32ToPngRgba32(uint8_t* d, const uint8_t* s, int32_t w) {
  ColourRow<1, 4, true, Out::k8, Fourth::kInverted>(d, s, w);
}
void Bgr48ToPngRgb48(uint8_t* d, const uint8_t* s, int32_t w) {
  ColourRow<2, 3, true, Out::k16BigEndian, Fourth::kDropped>(d, s, w);
}
void Bgrx64ToPngRgba64(uint8_t* d, const uint8_t* s, int32_t w) {
  ColourRow<2, 4, true, Out::k16BigEndian, Fourth::kFull>(d, s, w);
}
void Bgrx32ToTiffRgbx32(uint8_t* d, const uint8_t* s, int32_t w) {
  ColourRow<1, 4, true, Out::k8, Fourth::kZero>(d, s, w);
}
void Bgr48ToTiffRgb48(uint8_t* d, const uint8_t* s, int32_t w) {
  ColourRow<2, 3, true, Out::k16Host, Fourth::kDropped>(d, s, w);
}
void Bgrx64ToTiffRgbx64(uint8_t* d, const uint8_t* s, int32_t w) {
  ColourRow<2, 4, true, Out::k16Host, Fourth::kFull>(d, s, w);
}

}  // namespace quorix::rows
