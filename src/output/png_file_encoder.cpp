#include "output/png_file_encoder.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <new>
#include <vector>

#include "image/worker_pool.h"
#include "output/output_file.h"
#include "output/png_row_filter.h"

namespace quorix {
namespace {

constexpr std::array<uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Deflate with a 32 KiB window, "fastest" in the level hint; (0x78 << 8 | 0x01) % 31 == 0.
constexpr std::array<uint8_t, 2> kZlibHeader = {0x78, 0x01};
constexpr int kWindowBits = 15;
constexpr int kMemoryLevel = 8;

void PutBigEndian32(uint8_t* d, uint32_t v) {
  d[0] = static_cast<uint8_t>(v >> 24);
  d[1] = static_cast<uint8_t>(v >> 16);
  d[2] = static_cast<uint8_t>(v >> 8);
  d[3] = static_cast<uint8_t>(v);
}

// The checksum of a chunk: its type and its bytes.
uLong ChunkCrc(const char* type, const uint8_t* data, size_t size) {
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
  return size == 0 ? crc : crc32(crc, data, static_cast<uInt>(size));
}

// One band's share of the zlib stream and the checksum of the filtered bytes it holds.
struct BandStream {
  std::vector<uint8_t> bytes;  // band 0 starts with the zlib header, the last ends with the trailer
  uLong adler = 1;
  uLong filtered_size = 0;
  uLong chunk_crc = 0;  // of "IDAT" and the bytes, taken in the band's thread
  bool ok = false;
};

class Deflater {
 public:
  explicit Deflater(bool small) : small_(small) {
    if (small) strategy_ = Z_DEFAULT_STRATEGY;
    ready_ = deflateInit2(&stream_, small ? Z_DEFAULT_COMPRESSION : Z_BEST_SPEED, Z_DEFLATED,
                          -kWindowBits, kMemoryLevel, strategy_) == Z_OK;
  }
  ~Deflater() {
    if (ready_) deflateEnd(&stream_);
  }
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  bool ready() const { return ready_; }

  // Run-length matching where the filtered rows have runs (`repeats` of `bytes` residuals repeat
  // the two before them), plain Huffman codes where they are noise: the run search finds nothing
  // there and costs a quarter of the time. The change closes the current block, so it follows the
  // rows with some hysteresis.
  void FollowRows(size_t repeats, size_t bytes, std::vector<uint8_t>& out, size_t& used) {
    if (small_) return;  // the full search finds runs too
    const bool runs = strategy_ == Z_RLE;
    const bool want_runs = runs ? repeats * 32 > bytes : repeats * 16 > bytes;
    if (want_runs == runs) return;
    // Closing the block needs room for what it holds.
    constexpr size_t kRoom = 1 << 17;
    if (out.size() - used < kRoom) out.resize(out.size() + kRoom);
    stream_.next_out = out.data() + used;
    stream_.avail_out = static_cast<uInt>(out.size() - used);
    const int strategy = want_runs ? Z_RLE : Z_HUFFMAN_ONLY;
    // A refusal (no room) keeps the current strategy, which only costs time or size.
    if (deflateParams(&stream_, Z_BEST_SPEED, strategy) == Z_OK) strategy_ = strategy;
    used = out.size() - stream_.avail_out;
  }
  uLong Bound(uLong size) { return deflateBound(&stream_, size); }

  // Compresses `size` bytes onto `out` after its first `used` bytes, growing it when the first
  // guess fell short; `used` moves past what was written.
  bool Append(const uint8_t* data, size_t size, int flush, std::vector<uint8_t>& out,
              size_t& used) {
    stream_.next_in = const_cast<Bytef*>(data);  // zlib only reads its input
    stream_.avail_in = static_cast<uInt>(size);
    for (;;) {
      if (out.size() - used < 64) out.resize(out.size() * 2 + 4096);
      stream_.next_out = out.data() + used;
      stream_.avail_out = static_cast<uInt>(out.size() - used);
      const int status = deflate(&stream_, flush);
      used = out.size() - stream_.avail_out;
      if (status == Z_STREAM_END) return true;
      if (status != Z_OK && status != Z_BUF_ERROR) return false;
      // Done when the input is taken and, for a flush, the output had room left over.
      if (stream_.avail_in == 0 && (flush == Z_NO_FLUSH || stream_.avail_out != 0)) return true;
    }
  }

 private:
  z_stream stream_{};
  int strategy_ = Z_HUFFMAN_ONLY;
  bool small_ = false;
  bool ready_ = false;
};

// The lines of the zlib stream for rows from `first` on, in order: each the filter type, then the
// row's Paeth residuals. Rows are converted to file layout in two alternating buffers, or taken
// from the source as they are.
class FilteredLines {
 public:
  FilteredLines(const PngPicture& picture, int32_t first)
      : picture_(picture),
        row_bytes_(static_cast<size_t>(picture.source.width) *
                   static_cast<size_t>(picture.file_bytes_per_pixel)),
        converted_(picture.convert != nullptr ? 2 * row_bytes_ : 0),
        zero_row_(first == 0 ? row_bytes_ : 0, 0) {
    previous_ = first == 0 ? zero_row_.data() : FileRow(first - 1);
  }

  size_t line_size() const { return row_bytes_ + 1; }
  size_t row_bytes() const { return row_bytes_; }

  // Writes row y's line (line_size() bytes); rows come one after the other. Returns how many
  // residuals repeat the two before them.
  size_t Filter(int32_t y, uint8_t* line) {
    const uint8_t* row = FileRow(y);
    line[0] = kPngFilterPaeth;
    const size_t repeats = PaethFilterRow(line + 1, row, previous_, row_bytes_,
                                          static_cast<size_t>(picture_.file_bytes_per_pixel));
    previous_ = row;
    return repeats;
  }

 private:
  const uint8_t* FileRow(int32_t y) {
    if (picture_.convert == nullptr) return picture_.source.Row(y);
    uint8_t* d = converted_.data() + static_cast<size_t>(y & 1) * row_bytes_;
    picture_.convert(d, picture_.source.Row(y), picture_.source.width);
    return d;
  }

  const PngPicture& picture_;
  size_t row_bytes_;
  std::vector<uint8_t> converted_;
  std::vector<uint8_t> zero_row_;
  const uint8_t* previous_ = nullptr;
};

// Filters and deflates rows [first, end): the last band finishes the stream, the others end on
// a sync flush.
void EncodeBand(const PngPicture& picture, int32_t first, int32_t end, bool last,
                BandStream& band) {
  Deflater deflater(picture.small);
  if (!deflater.ready()) return;
  FilteredLines lines(picture, first);
  const uLong filtered_size =
      static_cast<uLong>(lines.line_size()) * static_cast<uLong>(end - first);
  // Room for all of it at once: the bound is only passed by data that does not compress.
  band.bytes.resize(deflater.Bound(filtered_size) + kZlibHeader.size() + 16);
  size_t used = 0;
  if (first == 0) {
    std::copy(kZlibHeader.begin(), kZlibHeader.end(), band.bytes.begin());
    used = kZlibHeader.size();
  }
  std::vector<uint8_t> line(lines.line_size());
  for (int32_t y = first; y < end; ++y) {
    const size_t repeats = lines.Filter(y, line.data());
    deflater.FollowRows(repeats, lines.row_bytes(), band.bytes, used);
    band.adler = adler32(band.adler, line.data(), static_cast<uInt>(line.size()));
    const int flush = y + 1 < end ? Z_NO_FLUSH : (last ? Z_FINISH : Z_SYNC_FLUSH);
    if (!deflater.Append(line.data(), line.size(), flush, band.bytes, used)) return;
  }
  band.bytes.resize(used);
  band.chunk_crc = ChunkCrc("IDAT", band.bytes.data(), band.bytes.size());
  band.filtered_size = filtered_size;
  band.ok = true;
}

// 16-bit samples: the lines of every row filtered in bands into one buffer, then one zlib stream
// from libdeflate's fastest level. From 10-bit camera samples every second byte carries two
// significant bits; libdeflate's matches find that structure and code it in about half the time
// of zlib's plain Huffman codes, at the same size. (On 8-bit samples its matches cost more bytes
// than they save: those keep the banded zlib streams.)
bool EncodeWhole(const PngPicture& picture, WorkerPool* workers, int32_t bands,
                 BandStream& stream) {
  const ImageView& source = picture.source;
  const size_t line_size = FilteredLines(picture, 0).line_size();
  std::vector<uint8_t> filtered(line_size * static_cast<size_t>(source.height));
  std::atomic<bool> filtered_all{true};
  auto filter = [&](int32_t band, int32_t) {
    if (band >= bands) return;
    const RowBand rows = BandRows(source.height, band, bands);
    try {
      FilteredLines lines(picture, rows.first);
      for (int32_t y = rows.first; y < rows.end; ++y) {
        lines.Filter(y, filtered.data() + static_cast<size_t>(y) * line_size);
      }
    } catch (const std::bad_alloc&) {
      filtered_all = false;  // no memory for a band's rows: the save fails
    }
  };
  if (workers != nullptr && bands > 1) {
    workers->RunBands(filter);
  } else {
    for (int32_t band = 0; band < bands; ++band) filter(band, bands);
  }
  if (!filtered_all) return false;
  libdeflate_compressor* compressor = libdeflate_alloc_compressor(1);
  if (compressor == nullptr) return false;
  stream.bytes.resize(libdeflate_zlib_compress_bound(compressor, filtered.size()));
  const size_t size = libdeflate_zlib_compress(compressor, filtered.data(), filtered.size(),
                                               stream.bytes.data(), stream.bytes.size());
  libdeflate_free_compressor(compressor);
  if (size == 0) return false;
  stream.bytes.resize(size);
  stream.chunk_crc = libdeflate_crc32(ChunkCrc("IDAT", nullptr, 0), stream.bytes.data(), size);
  stream.ok = true;
  return true;
}

bool WriteChunk(OutputFile& file, const char* type, const uint8_t* data, size_t size, uLong crc) {
  uint8_t header[8];
  PutBigEndian32(header, static_cast<uint32_t>(size));
  std::memcpy(header + 4, type, 4);
  uint8_t trailer[4];
  PutBigEndian32(trailer, static_cast<uint32_t>(crc));
  return file.Write(header, sizeof header) && (size == 0 || file.Write(data, size)) &&
         file.Write(trailer, sizeof trailer);
}

// The picture's zlib stream in bands, one per thread, each an IDAT chunk; the last ends with the
// checksum combined from the bands' own.
bool EncodeInBands(const PngPicture& picture, WorkerPool* workers, int32_t bands,
                   std::vector<BandStream>& streams) {
  const ImageView& source = picture.source;
  streams.resize(static_cast<size_t>(bands));
  auto encode = [&](int32_t band, int32_t) {
    if (band >= bands) return;  // the pool asks for one band per thread
    const RowBand rows = BandRows(source.height, band, bands);
    try {
      EncodeBand(picture, rows.first, rows.end, band == bands - 1,
                 streams[static_cast<size_t>(band)]);
    } catch (const std::bad_alloc&) {
      streams[static_cast<size_t>(band)].ok = false;  // no memory: the save fails
    }
  };
  if (workers != nullptr && bands > 1) {
    workers->RunBands(encode);
  } else {
    for (int32_t band = 0; band < bands; ++band) encode(band, bands);
  }
  uLong adler = 1;
  for (const BandStream& band : streams) {
    if (!band.ok) return false;
    adler = adler32_combine(adler, band.adler, static_cast<z_off_t>(band.filtered_size));
  }
  uint8_t trailer[4];
  PutBigEndian32(trailer, static_cast<uint32_t>(adler));
  BandStream& last = streams.back();
  last.bytes.insert(last.bytes.end(), trailer, trailer + 4);
  last.chunk_crc = crc32(last.chunk_crc, trailer, 4);
  return true;
}

}  // namespace

bool EncodePngFile(const char* path, const PngPicture& picture, WorkerPool* workers) {
  const ImageView& source = picture.source;
  if (!source.IsUsable() || picture.file_bytes_per_pixel <= 0) return false;
  // Bands of a few rows would cost more in stream set-up than they save.
  constexpr int32_t kMinimumBandRows = 16;
  const int32_t threads = workers != nullptr ? workers->thread_count() : 1;
  const int32_t bands = std::clamp(source.height / kMinimumBandRows, 1, threads);

  std::vector<BandStream> streams;
  try {
    if (!picture.small && picture.bit_depth == 16) {
      streams.resize(1);
      if (!EncodeWhole(picture, workers, bands, streams.front())) return false;
    } else if (!EncodeInBands(picture, workers, bands, streams)) {
      return false;
    }
  } catch (const std::bad_alloc&) {
    return false;
  }

  uint8_t header[13];
  PutBigEndian32(header, static_cast<uint32_t>(source.width));
  PutBigEndian32(header + 4, static_cast<uint32_t>(source.height));
  header[8] = picture.bit_depth;
  header[9] = picture.color_type;
  header[10] = 0;  // deflate
  header[11] = 0;  // the five adaptive filter types
  header[12] = 0;  // not interlaced

  OutputFile file;
  if (!file.OpenForWrite(path)) return false;
  bool ok =
      file.Write(kSignature.data(), kSignature.size()) &&
      WriteChunk(file, "IHDR", header, sizeof header, ChunkCrc("IHDR", header, sizeof header));
  for (const BandStream& band : streams) {
    ok = ok && WriteChunk(file, "IDAT", band.bytes.data(), band.bytes.size(), band.chunk_crc);
  }
  ok = ok && WriteChunk(file, "IEND", nullptr, 0, ChunkCrc("IEND", nullptr, 0));
  return file.Close() && ok;
}

}  // namespace quorix
