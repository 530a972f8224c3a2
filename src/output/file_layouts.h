// On-disk layouts of the BMP and AVI files, as byte-exact little-endian structs: fields are bytes
// in file order, so the structs have no padding and a write of the whole struct is the file's
// bytes. The 40-byte bitmap header is the image buffer's own (image/bitmap_info.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "image/bitmap_info.h"

namespace quorix {

// An unsigned or signed integer of sizeof(T) bytes kept least significant byte first.
template <typename T>
class LittleEndian {
 public:
  constexpr LittleEndian() = default;
  constexpr LittleEndian(T value) { Set(value); }  // NOLINT: assigned like the plain field
  constexpr LittleEndian& operator=(T value) {
    Set(value);
    return *this;
  }
  constexpr T value() const {
    using U = std::make_unsigned_t<T>;
    U v = 0;
    for (size_t i = 0; i < sizeof(T); ++i) v = static_cast<U>(v | U{bytes_[i]} << (8 * i));
    return static_cast<T>(v);
  }

 private:
  constexpr void Set(T value) {
    using U = std::make_unsigned_t<T>;
    const U v = static_cast<U>(value);
    for (size_t i = 0; i < sizeof(T); ++i) bytes_[i] = static_cast<uint8_t>(v >> (8 * i));
  }
  uint8_t bytes_[sizeof(T)] = {};
};

using Le16 = LittleEndian<uint16_t>;
using Le32 = LittleEndian<uint32_t>;
using LeI32 = LittleEndian<int32_t>;
using Le64 = LittleEndian<uint64_t>;

// A four-character code as it appears in the file ("RIFF", "00db").
struct FourCc {
  char text[4] = {' ', ' ', ' ', ' '};
  constexpr FourCc() = default;
  constexpr FourCc(const char (&code)[5]) : text{code[0], code[1], code[2], code[3]} {}  // NOLINT
  bool operator==(const FourCc& other) const { return std::memcmp(text, other.text, 4) == 0; }
};

struct BmpFileHeaderLe {
  Le16 type = 0x4D42;  // "BM"
  Le32 file_size;
  Le32 reserved;
  Le32 pixel_offset;
};
static_assert(sizeof(BmpFileHeaderLe) == 14);

struct AviMainHeaderLe {  // "avih" content
  Le32 microseconds_per_frame;
  Le32 max_bytes_per_second;
  Le32 padding_granularity;
  Le32 flags;
  Le32 total_frames;
  Le32 initial_frames;
  Le32 streams;
  Le32 suggested_buffer_size;
  Le32 width;
  Le32 height;
  Le32 reserved[4];
};
static_assert(sizeof(AviMainHeaderLe) == 56);

struct AviStreamHeaderLe {  // "strh" content
  FourCc type;
  FourCc handler;
  Le32 flags;
  Le16 priority;
  Le16 language;
  Le32 initial_frames;
  Le32 scale;
  Le32 rate;  // rate / scale = frames per second
  Le32 start;
  Le32 length;
  Le32 suggested_buffer_size;
  Le32 quality;
  Le32 sample_size;
  Le16 frame[4];
  Le32 trailing[2];  // the chunk is declared 64 bytes long
};
static_assert(sizeof(AviStreamHeaderLe) == 64);

// Everything of an AVI file before the first frame chunk, up to and including the "movi" tag.
struct AviFileHeaderLe {
  FourCc riff = "RIFF";
  Le32 riff_size;
  FourCc avi = "AVI ";
  FourCc hdrl_list = "LIST";
  Le32 hdrl_size = 200;
  FourCc hdrl = "hdrl";
  FourCc avih = "avih";
  Le32 avih_size = 56;
  AviMainHeaderLe main;
  FourCc strl_list = "LIST";
  Le32 strl_size = 124;
  FourCc strl = "strl";
  FourCc strh = "strh";
  Le32 strh_size = 64;
  AviStreamHeaderLe stream;
  FourCc strf = "strf";
  Le32 strf_size = 40;
  BitmapInfoHeader format;  // packed, little-endian
  FourCc movi_list = "LIST";
  Le32 movi_size;
  FourCc movi = "movi";
};
static_assert(sizeof(AviFileHeaderLe) == 232);
static_assert(offsetof(AviFileHeaderLe, main) == 32);
static_assert(offsetof(AviFileHeaderLe, stream) == 108);
static_assert(offsetof(AviFileHeaderLe, format) == 180);
static_assert(offsetof(AviFileHeaderLe, movi_size) == 224);

struct AviChunkHeaderLe {
  FourCc id;
  Le32 size;
};
static_assert(sizeof(AviChunkHeaderLe) == 8);

struct AviIndexEntryLe {
  FourCc id;
  Le32 flags;
  Le32 offset;  // of the chunk's id, counted from the "movi" tag
  Le32 size;
};
static_assert(sizeof(AviIndexEntryLe) == 16);

// OpenDML (AVI 2.0) extensions for recordings beyond one RIFF. The super index sits in the
// stream list after "strf" and the "odml" list after the stream list; both are written as "JUNK"
// chunks (which every reader skips) and take their real names only when a second RIFF begins.
struct AviSuperIndexHeaderLe {  // "indx", an index of indexes
  FourCc id = "JUNK";
  Le32 size;  // 24 + 16 x entries reserved
  Le16 longs_per_entry = 4;
  uint8_t index_sub_type = 0;
  uint8_t index_type = 0;  // AVI_INDEX_OF_INDEXES
  Le32 entries_in_use;
  FourCc chunk_id = "00db";
  Le32 reserved[3];
};
static_assert(sizeof(AviSuperIndexHeaderLe) == 32);

struct AviSuperIndexEntryLe {
  Le64 offset;    // of the standard index chunk ("ix00") in the file
  Le32 size;      // of that chunk, header included
  Le32 duration;  // frames it indexes
};
static_assert(sizeof(AviSuperIndexEntryLe) == 16);

struct AviStandardIndexHeaderLe {  // "ix00", the frames of one RIFF
  FourCc id = "ix00";
  Le32 size;  // 24 + 8 x entries
  Le16 longs_per_entry = 2;
  uint8_t index_sub_type = 0;
  uint8_t index_type = 1;  // AVI_INDEX_OF_CHUNKS
  Le32 entries_in_use;
  FourCc chunk_id = "00db";
  Le64 base_offset;  // file offset the entries count from: this RIFF's "movi" tag
  Le32 reserved;
};
static_assert(sizeof(AviStandardIndexHeaderLe) == 32);

struct AviStandardIndexEntryLe {
  Le32 offset;  // of the frame's data (after its chunk header), from the base offset
  Le32 size;    // bit 31 clear: a key frame
};
static_assert(sizeof(AviStandardIndexEntryLe) == 8);

struct AviOdmlListLe {
  FourCc id = "JUNK";  // "LIST" once the file is OpenDML
  Le32 size = 260;
  FourCc odml = "odml";
  FourCc dmlh = "dmlh";
  Le32 dmlh_size = 248;
  Le32 total_frames;  // of the whole recording
  uint8_t reserved[244] = {};
};
static_assert(sizeof(AviOdmlListLe) == 268);

// The start of every RIFF after the first, up to and including its "movi" tag.
struct AviExtensionRiffLe {
  FourCc riff = "RIFF";
  Le32 riff_size;
  FourCc avix = "AVIX";
  FourCc movi_list = "LIST";
  Le32 movi_size;
  FourCc movi = "movi";
};
static_assert(sizeof(AviExtensionRiffLe) == 24);

}  // namespace quorix
