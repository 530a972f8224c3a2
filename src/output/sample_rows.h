// Row kernels shared by the image writers and the AVI recorder. Sources are the camera's buffer
// layouts: 8-bit gray; 16-bit words holding 10-bit values (0 to 1023), little-endian; colour
// pixels blue first. The 10-bit samples go to files scaled: x 64 where the file has 16-bit
// samples (full range), / 4 where it has 8-bit samples.
#pragma once

#include <cstdint>

namespace quorix::rows {

inline uint16_t LoadLe16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}
// 10-bit to 16-bit file samples: shift left by 6, kept to 16 bits.
inline uint16_t TenBitTo16(uint16_t v) {
  return static_cast<uint16_t>(v << 6);
}
// 10-bit to 8-bit file samples: the high byte's two low bits over the low byte's top six, i.e.
// value / 4 kept to 8 bits.
inline uint8_t TenBitTo8(uint16_t v) {
  return static_cast<uint8_t>(v >> 2);
}

// Same bytes (8-bit gray, 24-bit blue-green-red).
void Copy8(uint8_t* d, const uint8_t* s, int32_t width);
void Copy24(uint8_t* d, const uint8_t* s, int32_t width);
// 16-bit gray: x 64, stored big-endian (PNG) or in host order (TIFF).
void Gray16ToBigEndian16(uint8_t* d, const uint8_t* s, int32_t width);
void Gray16ToHost16(uint8_t* d, const uint8_t* s, int32_t width);
// 16-bit gray / 4 to 8-bit gray.
void Gray16To8(uint8_t* d, const uint8_t* s, int32_t width);
// Gray to blue-green-red with all three the gray value (the gray ramp colour table).
void Gray8ToBgr24(uint8_t* d, const uint8_t* s, int32_t width);
void Gray16ToBgr24(uint8_t* d, const uint8_t* s, int32_t width);
// Colour pixels of 3 or 4 bytes, or 3 or 4 16-bit words, to 24-bit.
void Bgr24ToRgb24(uint8_t* d, const uint8_t* s, int32_t width);
void Bgrx32ToBgr24(uint8_t* d, const uint8_t* s, int32_t width);
void Bgr48ToRgb24(uint8_t* d, const uint8_t* s, int32_t width);
void Bgr48ToBgr24(uint8_t* d, const uint8_t* s, int32_t width);
void Bgrx64ToRgb24(uint8_t* d, const uint8_t* s, int32_t width);
void Bgrx64ToBgr24(uint8_t* d, const uint8_t* s, int32_t width);
// PNG: red first, 32-bit alpha = 255 - fourth byte, 16-bit samples x 64 big-endian, 64-bit
// alpha 0xFFFF.
void Bgrx32ToPngRgba32(uint8_t* d, const uint8_t* s, int32_t width);
void Bgr48ToPngRgb48(uint8_t* d, const uint8_t* s, int32_t width);
void Bgrx64ToPngRgba64(uint8_t* d, const uint8_t* s, int32_t width);
// TIFF: red first; 32-bit fourth byte 0; 16-bit samples x 64 in host order, 64-bit fourth 0xFFFF.
void Bgrx32ToTiffRgbx32(uint8_t* d, const uint8_t* s, int32_t width);
void Bgr48ToTiffRgb48(uint8_t* d, const uint8_t* s, int32_t width);
void Bgrx64ToTiffRgbx64(uint8_t* d, const uint8_t* s, int32_t width);

}  // namespace quorix::rows
