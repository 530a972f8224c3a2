// Independent readers of the files the library writes: libpng, libjpeg and libtiff for the
// codec formats, and small parsers of our own for BMP and AVI that follow the published layouts
// rather than the library's structs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quorix::test {

std::vector<uint8_t> ReadWholeFile(const std::string& path);
uint32_t Le32At(const std::vector<uint8_t>& bytes, size_t offset);
uint16_t Le16At(const std::vector<uint8_t>& bytes, size_t offset);
std::string FourCcAt(const std::vector<uint8_t>& bytes, size_t offset);

// Decoded pictures: rows top to bottom, samples as the file holds them (16-bit samples as
// numbers), channels in file order.
struct Picture {
  bool ok = false;
  uint32_t width = 0, height = 0;
  int channels = 0;
  int bits_per_sample = 0;
  bool progressive = false;             // JPEG
  int photometric = -1;                 // TIFF
  uint32_t strips = 0;                  // TIFF
  std::vector<uint16_t> extra_samples;  // TIFF
  std::vector<uint16_t> samples;        // height x width x channels
  uint16_t At(uint32_t x, uint32_t y, int c) const {
    return samples[(static_cast<size_t>(y) * width + x) * static_cast<size_t>(channels) +
                   static_cast<size_t>(c)];
  }
};

Picture ReadPng(const std::string& path);
Picture ReadJpeg(const std::string& path);
Picture ReadTiff(const std::string& path);

struct BmpFile {
  bool ok = false;
  uint32_t file_size_field = 0, pixel_offset = 0;
  int32_t width = 0, height = 0;
  uint16_t planes = 0, bit_count = 0;
  uint32_t compression = 0, size_image = 0;
  std::vector<uint8_t> colour_table;              // 4 bytes per entry
  std::vector<std::vector<uint8_t>> stored_rows;  // in file order (bottom row first), padded
  size_t actual_size = 0;
};
BmpFile ReadBmp(const std::string& path);

struct AviFile {
  bool ok = false;
  std::string error;
  std::vector<uint8_t> bytes;
  uint32_t riff_size = 0;
  // avih
  uint32_t microseconds_per_frame = 0, total_frames = 0, width = 0, height = 0;
  // strh
  uint32_t scale = 0, rate = 0, length = 0;
  // strf
  int32_t format_width = 0, format_height = 0;
  uint16_t format_bit_count = 0;
  // movi
  uint32_t movi_size = 0;
  size_t movi_tag_offset = 0;  // file offset of the "movi" tag
  struct Chunk {
    std::string id;
    uint32_t size;
    size_t data_offset;  // in the file
  };
  std::vector<Chunk> frames;
  struct IndexEntry {
    std::string id;
    uint32_t flags, offset, size;
  };
  bool has_index = false;
  std::vector<IndexEntry> index;  // idx1: the first RIFF's frames
  // OpenDML: the frames of each RIFF (the first "AVI ", then "AVIX"), the "dmlh" frame count,
  // the super index and what the standard indexes ("ix00") list.
  std::vector<uint32_t> frames_per_riff;
  bool has_odml = false;
  uint32_t odml_total_frames = 0;
  uint16_t super_index_longs = 0;
  struct SuperIndexEntry {
    uint64_t offset;
    uint32_t size, duration;
  };
  std::vector<SuperIndexEntry> super_index;
  struct StandardIndex {
    size_t offset;  // of the "ix.." chunk
    uint32_t entries;
  };
  std::vector<StandardIndex> standard_indexes;
  struct StandardEntry {
    uint64_t data_offset;  // in the file
    uint32_t size;         // bit 31 set: not a key frame
  };
  std::vector<StandardEntry> standard_index;
};
// Walks the RIFF tree: every list and chunk must lie inside its parent, sizes padded to even; the
// RIFFs (one, or OpenDML's first and its "AVIX" ones) fill the file exactly.
AviFile ParseAvi(const std::string& path);

}  // namespace quorix::test
