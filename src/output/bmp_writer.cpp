#include <algorithm>
#include <cstring>
#include <vector>

#include "output/file_layouts.h"
#include "output/image_writers.h"
#include "output/output_file.h"

namespace quorix {
namespace {
constexpr uint32_t kHeadersSize = sizeof(BmpFileHeaderLe) + sizeof(BitmapInfoHeader);  // 54
constexpr uint32_t kColourTableSize = 256 * sizeof(RgbQuad);
constexpr size_t kBlockBytes = size_t{1} << 20;
}  // namespace

int32_t WriteBmp(const ImageView& source, const char* path) {
  if (!source.IsUsable()) return 0;
  const bool has_colour_table = source.bits_per_pixel <= 8;
  const uint32_t pixel_offset = kHeadersSize + (has_colour_table ? kColourTableSize : 0);

  BmpFileHeaderLe file_header;
  file_header.file_size = pixel_offset + static_cast<uint32_t>(source.ByteCount());
  file_header.pixel_offset = pixel_offset;
  BitmapInfoHeader info;
  info.planes = 1;
  info.width = source.width;
  info.height = source.height;
  info.bit_count = static_cast<uint16_t>(source.bits_per_pixel);

  OutputFile file;
  if (!file.OpenForWrite(path)) return 0;
  bool ok = file.Write(&file_header, sizeof file_header) && file.Write(&info, sizeof info);
  if (has_colour_table) {
    // The camera's 8-bit images are gray: the table is the gray ramp.
    RgbQuad ramp[256];
    for (int i = 0; i < 256; ++i) {
      const auto v = static_cast<uint8_t>(i);
      ramp[i] = RgbQuad{v, v, v, 0};
    }
    ok = ok && file.Write(ramp, sizeof ramp);
  }
  // A positive height means bottom-up rows: the last memory row goes first, so the frame's
  // first line is the top of the picture. The rows go out in blocks of about 1 MiB: one system
  // call per row costs more than the copy into the block.
  const auto stride = static_cast<size_t>(source.stride);
  const size_t block_rows = std::max<size_t>(1, kBlockBytes / stride);
  std::vector<uint8_t> block(std::min(block_rows, static_cast<size_t>(source.height)) * stride);
  for (int32_t y = source.height - 1; ok && y >= 0;) {
    size_t filled = 0;
    for (; y >= 0 && filled < block.size(); --y, filled += stride) {
      std::memcpy(block.data() + filled, source.Row(y), stride);
    }
    ok = file.Write(block.data(), filled);
  }
  return file.Close() && ok ? 1 : 0;
}

}  // namespace quorix
