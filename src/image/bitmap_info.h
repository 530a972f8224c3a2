// The device-independent bitmap description that every image buffer carries: a 40-byte header
// followed by 256 colour entries, laid out exactly as GDI and the BMP file format read it.
#pragma once

#include <bit>
#include <cstdint>

namespace quorix {

static_assert(std::endian::native == std::endian::little,
              "bitmap headers are stored in the machine's byte order, which must be little-endian");

#pragma pack(push, 1)
struct BitmapInfoHeader {
  uint32_t size = 40;
  int32_t width = 0;
  int32_t height = 0;  // positive: rows are stored bottom-up for GDI
  uint16_t planes = 0;
  uint16_t bit_count = 0;
  uint32_t compression = 0;  // 0: uncompressed RGB
  uint32_t size_image = 0;
  int32_t x_pels_per_meter = 0;
  int32_t y_pels_per_meter = 0;
  uint32_t colors_used = 0;
  uint32_t colors_important = 0;
};

struct RgbQuad {
  uint8_t blue = 0;
  uint8_t green = 0;
  uint8_t red = 0;
  uint8_t reserved = 0;
};

struct BitmapInfo {
  BitmapInfoHeader header;
  RgbQuad colors[256];
};
#pragma pack(pop)

static_assert(sizeof(BitmapInfoHeader) == 40);
static_assert(sizeof(RgbQuad) == 4);
static_assert(sizeof(BitmapInfo) == 40 + 256 * 4);

}  // namespace quorix
