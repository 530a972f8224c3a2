/*
 * Reads the files the program under test writes. PNG, JPEG and TIFF are decoded through libpng,
 * libjpeg and libtiff into a Picture of flat per-sample values. BMP headers and raw padded rows
 * are parsed by hand. AVI files are walked chunk by chunk, including OpenDML's further RIFFs and
 * indexes, into an AviFile. The little-endian helpers return a fixed marker instead of reading
 * past the buffer, so a truncated file yields odd field values rather than an out-of-range read.
 * Each reader sets ok to true only after its whole read has gone through.
 */
#include "file_readers.h"

#include <jpeglib.h>
#include <png.h>
#include <setjmp.h>
#include <tiffio.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace quorix::test {

std::vector<uint8_t> ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened gives an empty vector.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint32_t Le32At(const std::vector<uint8_t>& b, size_t o) {
  // Any field that would reach past the end, for example o = size - 3, returns this fixed marker
  // instead.
  if (o + 4 > b.size()) return 0xDEADBEEF;
  return uint32_t{b[o]} | uint32_t{b[o + 1]} << 8 | uint32_t{b[o + 2]} << 16 |
         uint32_t{b[o + 3]} << 24;
}

uint16_t Le16At(const std::vector<uint8_t>& b, size_t o) {
  if (o + 2 > b.size()) return 0xBEEF;
  return static_cast<uint16_t>(b[o] | b[o + 1] << 8);
}

std::string FourCcAt(const std::vector<uint8_t>& b, size_t o) {
  // The four bytes are copied as they stand, even when they are not printable.
  if (o + 4 > b.size()) return "????";
  return std::string(reinterpret_cast<const char*>(b.data() + o), 4);
}

namespace {

// libpng jumps back here on errors; this frame holds only plain pointers and numbers.
bool ReadPngInto(std::FILE* file, Picture& out) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  png_bytep row = nullptr;
  bool ok = false;
  // setjmp returns 0 on the first pass. A libpng error jumps back here with a nonzero value, which
  // skips to the cleanup with ok still false.
  if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_read_info(png, info);
    out.width = png_get_image_width(png, info);
    out.height = png_get_image_height(png, info);
    out.bits_per_sample = png_get_bit_depth(png, info);
    out.channels = png_get_channels(png, info);
    out.progressive = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    const size_t row_bytes = png_get_rowbytes(png, info);
    row = static_cast<png_bytep>(std::malloc(row_bytes));
    // There is one sample per channel per pixel: a 2 by 2 RGB image holds 12 samples.
    out.samples.resize(static_cast<size_t>(out.width) * out.height * out.channels);
    size_t n = 0;
    for (uint32_t y = 0; y < out.height; ++y) {
      png_read_row(png, row, nullptr);
      for (size_t i = 0; i < static_cast<size_t>(out.width) * out.channels; ++i) {
        // 16-bit samples are stored most significant byte first in the row, so the bytes 0x12,
        // 0x34 become 0x1234.
        out.samples[n++] = out.bits_per_sample == 16
                               ? static_cast<uint16_t>(row[2 * i] << 8 | row[2 * i + 1])
                               : row[i];
      }
    }
    png_read_end(png, nullptr);
    ok = true;
  }
  std::free(row);
  png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
  return ok;
}

// standard is the first member, so the error manager pointer libjpeg passes back can be cast to
// JpegError to reach resume.
struct JpegError {
  jpeg_error_mgr standard;
  jmp_buf resume;
};

// The library's message is printed, then control jumps back into ReadJpegInto instead of running
// libjpeg's default exit, which would end the process.
void JpegErrorExit(j_common_ptr info) {
  (*info->err->output_message)(info);
  longjmp(reinterpret_cast<JpegError*>(info->err)->resume, 1);
}

bool ReadJpegInto(std::FILE* file, Picture& out) {
  jpeg_decompress_struct info;
  JpegError error;
  // The struct is zeroed so that jpeg_destroy_decompress finds an empty object even when an error
  // jumps back before jpeg_create_decompress completes.
  std::memset(&info, 0, sizeof info);
  info.err = jpeg_std_error(&error.standard);
  error.standard.error_exit = JpegErrorExit;
  JSAMPROW row = nullptr;
  bool ok = false;
  if (setjmp(error.resume) == 0) {
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    // This is asked after the header is read and before decompression starts.
    out.progressive = jpeg_has_multiple_scans(&info);
    jpeg_start_decompress(&info);
    out.width = info.output_width;
    out.height = info.output_height;
    out.channels = info.output_components;
    out.bits_per_sample = 8;
    // Each output row holds width times components bytes, for example 300 for a 100-pixel RGB
    // image.
    const size_t row_bytes = static_cast<size_t>(out.width) * out.channels;
    row = static_cast<JSAMPROW>(std::malloc(row_bytes));
    out.samples.resize(row_bytes * out.height);
    size_t n = 0;
    while (info.output_scanline < info.output_height) {
      // Each call decodes one row and advances output_scanline, which ends the loop after the last
      // row.
      jpeg_read_scanlines(&info, &row, 1);
      for (size_t i = 0; i < row_bytes; ++i) out.samples[n++] = row[i];
    }
    jpeg_finish_decompress(&info);
    ok = true;
  }
  std::free(row);
  jpeg_destroy_decompress(&info);
  return ok;
}

}  // namespace

Picture ReadPng(const std::string& path) {
  Picture out;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  // A file that cannot be opened returns the Picture without setting ok.
  if (file == nullptr) return out;
  out.ok = ReadPngInto(file, out);
  std::fclose(file);
  return out;
}

Picture ReadJpeg(const std::string& path) {
  Picture out;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return out;
  out.ok = ReadJpegInto(file, out);
  std::fclose(file);
  return out;
}

Picture ReadTiff(const std::string& path) {
  Picture out;
  TIFF* tiff = TIFFOpen(path.c_str(), "r");
  if (tiff == nullptr) return out;
  uint32_t width = 0, height = 0;
  uint16_t bits = 0, samples = 1, photometric = 0, planar = 1, compression = 1;
  // Width and height stay 0 when their tags are missing. The defaulted reads get libtiff's default
  // when a tag is absent.
  TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
  uint16_t extra_count = 0;
  uint16_t* extra = nullptr;
  if (TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &extra_count, &extra) == 1) {
    out.extra_samples.assign(extra, extra + extra_count);
  }
  out.width = width;
  out.height = height;
  out.bits_per_sample = bits;
  out.channels = samples;
  out.photometric = photometric;
  out.strips = TIFFNumberOfStrips(tiff);
  const auto row_bytes = static_cast<size_t>(TIFFScanlineSize(tiff));
  const size_t values_per_row = static_cast<size_t>(width) * samples;
  // Only uncompressed, interleaved rows without partial bytes are decoded. For a 100-pixel RGB
  // image at 8 bits, the scanline must be exactly 300 bytes. Any other layout leaves samples empty
  // and ok unset.
  if (planar == PLANARCONFIG_CONTIG && compression == COMPRESSION_NONE &&
      row_bytes == values_per_row * bits / 8) {
    std::vector<uint8_t> row(row_bytes);
    out.samples.reserve(values_per_row * height);
    out.ok = true;
    // The loop stops at the first failed scanline, but that row's buffer contents are still
    // appended.
    for (uint32_t y = 0; y < height && out.ok; ++y) {
      out.ok = TIFFReadScanline(tiff, row.data(), y, 0) == 1;
      for (size_t i = 0; i < values_per_row; ++i) {
        uint16_t v = row[i];
        // A 16-bit sample overwrites the single byte read above with the two bytes in host order.
        if (bits == 16) std::memcpy(&v, row.data() + 2 * i, 2);  // libtiff gives host order
        out.samples.push_back(v);
      }
    }
  }
  TIFFClose(tiff);
  return out;
}

BmpFile ReadBmp(const std::string& path) {
  BmpFile out;
  const std::vector<uint8_t> b = ReadWholeFile(path);
  out.actual_size = b.size();
  // 54 bytes hold the 14-byte file header and the 40-byte info header. Only the 40-byte info
  // header form is parsed further.
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return out;
  out.file_size_field = Le32At(b, 2);
  out.pixel_offset = Le32At(b, 10);
  if (Le32At(b, 14) != 40) return out;
  out.width = static_cast<int32_t>(Le32At(b, 18));
  out.height = static_cast<int32_t>(Le32At(b, 22));
  out.planes = Le16At(b, 26);
  out.bit_count = Le16At(b, 28);
  out.compression = Le32At(b, 30);
  out.size_image = Le32At(b, 34);
  // Any bytes between the headers and the pixel data are kept as the colour table. For example, an
  // offset of 1078 keeps 1024 bytes.
  if (out.pixel_offset > 54) out.colour_table.assign(b.begin() + 54, b.begin() + out.pixel_offset);
  // Rows of a BMP are padded to whole 32-bit words.
  const size_t stride = (static_cast<size_t>(out.width) * out.bit_count + 31) / 32 * 4;
  // A height of zero or below, or rows that run past the file, leaves ok unset. Rows are kept in
  // file order with their padding.
  if (out.height <= 0 || out.pixel_offset + stride * static_cast<size_t>(out.height) > b.size()) {
    return out;
  }
  for (int32_t y = 0; y < out.height; ++y) {
    const auto start = b.begin() + static_cast<std::ptrdiff_t>(out.pixel_offset + stride * y);
    out.stored_rows.emplace_back(start, start + static_cast<std::ptrdiff_t>(stride));
  }
  out.ok = true;
  return out;
}

namespace {

// The walker writes into the AviFile it refers to while reading the bytes vector it was given.
// Fail keeps only the first error message.
struct AviWalker {
  AviFile& avi;
  const std::vector<uint8_t>& b;

  bool Fail(const std::string& why) {
    if (avi.error.empty()) avi.error = why;
    return false;
  }

  // Walks the chunks of a list's payload between begin and end.
  bool WalkList(const std::string& type, size_t begin, size_t end) {
    size_t at = begin;
    while (at + 8 <= end) {
      const std::string id = FourCcAt(b, at);
      const uint32_t size = Le32At(b, at + 4);
      // Every chunk has an 8-byte header (id, then payload size), and its payload must fit inside
      // the enclosing list.
      if (at + 8 + size > end) return Fail("chunk " + id + " runs past its list");
      if (id == "LIST") {
        if (size < 4) return Fail("short LIST");
        const std::string list_type = FourCcAt(b, at + 8);
        if (list_type == "movi") {
          avi.movi_size = size;
          // A LIST payload begins with its 4-byte type, so the children start at at + 12.
          // movi_tag_offset points at the movi type itself.
          avi.movi_tag_offset = at + 8;
        }
        if (!WalkList(list_type, at + 12, at + 8 + size)) return false;
      } else {
        Chunk(type, id, size, at + 8);
      }
      // Payloads are padded to an even length: a 5-byte payload moves the walk 14 bytes on.
      at += 8 + size + (size & 1);
    }
    // Ending one byte past end is also accepted, for the case where the last chunk's pad byte lies
    // outside the list.
    if (at != end && at != end + 1) return Fail("list " + type + " does not end on a chunk");
    return true;
  }

  // Turns a payload offset back into the offset of the chunk's header.
  static size_t at_of(size_t data) { return data - 8; }

  void Chunk(const std::string& list, const std::string& id, uint32_t size, size_t data) {
    // Fields are read at fixed offsets within each header's payload, and only when the payload is
    // long enough to hold them.
    if (id == "avih" && size >= 40) {
      avi.microseconds_per_frame = Le32At(b, data);
      avi.total_frames = Le32At(b, data + 16);
      avi.width = Le32At(b, data + 32);
      avi.height = Le32At(b, data + 36);
    } else if (id == "strh" && size >= 36) {
      avi.scale = Le32At(b, data + 20);
      avi.rate = Le32At(b, data + 24);
      avi.length = Le32At(b, data + 32);
    } else if (id == "strf" && size >= 40) {
      avi.format_width = static_cast<int32_t>(Le32At(b, data + 4));
      avi.format_height = static_cast<int32_t>(Le32At(b, data + 8));
      avi.format_bit_count = Le16At(b, data + 14);
    } else if (id == "indx" && size >= 24) {
      // OpenDML super index: 4 longs per entry, an index of indexes.
      avi.super_index_longs = Le16At(b, data);
      const uint32_t in_use = Le32At(b, data + 4);
      // Entries start 24 bytes into the payload, 16 bytes each. They are bounded by both the
      // in-use count and the chunk size, and each entry is a 64-bit offset followed by two 32-bit
      // values.
      for (uint32_t i = 0; i < in_use && 24 + 16 * size_t{i} + 16 <= size; ++i) {
        const size_t e = data + 24 + 16 * size_t{i};
        avi.super_index.push_back({uint64_t{Le32At(b, e)} | uint64_t{Le32At(b, e + 4)} << 32,
                                   Le32At(b, e + 8), Le32At(b, e + 12)});
      }
    } else if (id == "dmlh" && size >= 4) {
      avi.has_odml = true;
      avi.odml_total_frames = Le32At(b, data);
    } else if (list == "movi" && id.compare(0, 2, "ix") == 0 && size >= 24) {
      // OpenDML standard index: entries count from a 64-bit base and point at frame data.
      const uint32_t in_use = Le32At(b, data + 4);
      const uint64_t base = uint64_t{Le32At(b, data + 12)} | uint64_t{Le32At(b, data + 16)} << 32;
      avi.standard_indexes.push_back({at_of(data), in_use});
      for (uint32_t i = 0; i < in_use && 24 + 8 * size_t{i} + 8 <= size; ++i) {
        const size_t e = data + 24 + 8 * size_t{i};
        // Each 8-byte entry holds an offset relative to base, followed by a size.
        avi.standard_index.push_back({base + Le32At(b, e), Le32At(b, e + 4)});
      }
    } else if (list == "movi") {
      // Every other chunk directly inside movi is recorded as a frame with its id, size and
      // payload offset.
      avi.frames.push_back({id, size, data});
    } else if (id == "idx1") {
      avi.has_index = true;
      // Each idx1 entry is 16 bytes: a fourcc followed by three 32-bit fields.
      for (size_t e = data; e + 16 <= data + size; e += 16) {
        avi.index.push_back(
            {FourCcAt(b, e), Le32At(b, e + 4), Le32At(b, e + 8), Le32At(b, e + 12)});
      }
    }
  }
};

}  // namespace

AviFile ParseAvi(const std::string& path) {
  AviFile avi;
  avi.bytes = ReadWholeFile(path);
  const std::vector<uint8_t>& b = avi.bytes;
  AviWalker walker{avi, b};
  if (b.size() < 12 || FourCcAt(b, 0) != "RIFF" || FourCcAt(b, 8) != "AVI ") {
    walker.Fail("not RIFF AVI");
    return avi;
  }
  avi.riff_size = Le32At(b, 4);
  // The first RIFF, then (OpenDML) RIFF "AVIX" after RIFF "AVIX" up to the end of the file.
  size_t at = 0;
  // The first RIFF must be of type AVI; every later one must be AVIX, and they must run back to
  // back up to the end of the file.
  while (at < b.size()) {
    if (at + 12 > b.size() || FourCcAt(b, at) != "RIFF" ||
        FourCcAt(b, at + 8) != (at == 0 ? "AVI " : "AVIX")) {
      walker.Fail("data after the RIFFs");
      return avi;
    }
    // The sum is taken in 64 bits, so a size near the 32-bit limit cannot wrap.
    const uint64_t end = at + 8 + uint64_t{Le32At(b, at + 4)};
    if (end > b.size()) {
      walker.Fail("RIFF size runs past the end of the file");
      return avi;
    }
    const size_t frames_before = avi.frames.size();
    if (!walker.WalkList(at == 0 ? "AVI " : "AVIX", at + 12, static_cast<size_t>(end))) return avi;
    // frames_per_riff records how many movi chunks each RIFF added to frames.
    avi.frames_per_riff.push_back(static_cast<uint32_t>(avi.frames.size() - frames_before));
    // An odd RIFF size is followed by one pad byte before the next RIFF.
    at = static_cast<size_t>(end) + (end & 1);
  }
  avi.ok = true;
  return avi;
}

}  // namespace quorix::test
