#include "output/png_file_encoder.h"

#include <zlib.h>

#include <algorithm>
#include <array>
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

// Filters and deflates rows [first, end): the last band finishes the stream, the others end on
// a sync flush.
void EncodeBand(const PngPicture& picture, int32_t first, int32_t end, bool last,
                BandStream& band) {
  const ImageView& source = picture.source;
  const size_t row_bytes =
      static_cast<size_t>(source.width) * static_cast<size_t>(picture.file_bytes_per_pixel);
  Deflater deflater(picture.small);
  if (!deflater.ready()) return;
  const uLong filtered_size = static_cast<uLong>(row_bytes + 1) * static_cast<uLong>(end - first);
  // Room for all of it at once: the bound is only passed by data that does not compress.
  band.bytes.resize(deflater.Bound(filtered_size) + kZlibHeader.size() + 16);
  size_t used = 0;
  if (first == 0) {
    std::copy(kZlibHeader.begin(), kZlibHeader.end(), band.bytes.begin());
    used = kZlibHeader.size();
  }

  // The rows in file layout: converted into two alternating buffers, or the source's own rows.
  std::vector<uint8_t> converted(picture.convert != nullptr ? 2 * row_bytes : 0);
  const std::vector<uint8_t> zero_row(first == 0 ? row_bytes : 0, 0);
  // Each line is the filter type, then the filtered row.
  std::vector<uint8_t> line(row_bytes + 1, kPngFilterPaeth);
  auto file_row = [&](int32_t y) -> const uint8_t* {
    if (picture.convert == nullptr) return source.Row(y);
    uint8_t* d = converted.data() + static_cast<size_t>(y & 1) * row_bytes;
    picture.convert(d, source.Row(y), source.width);
    return d;
  };
  const uint8_t* previous = first == 0 ? zero_row.data() : file_row(first - 1);
  for (int32_t y = first; y < end; ++y) {
    const uint8_t* row = file_row(y);
    const size_t repeats = PaethFilterRow(line.data() + 1, row, previous, row_bytes,
                                          static_cast<size_t>(picture.file_bytes_per_pixel));
    deflater.FollowRows(repeats, row_bytes, band.bytes, used);
    band.adler = adler32(band.adler, line.data(), static_cast<uInt>(line.size()));
    const int flush = y + 1 < end ? Z_NO_FLUSH : (last ? Z_FINISH : Z_SYNC_FLUSH);
    if (!deflater.Append(line.data(), line.size(), flush, band.bytes, used)) return;
    previous = row;
  }
  band.bytes.resize(used);
  band.chunk_crc = ChunkCrc("IDAT", band.bytes.data(), band.bytes.size());
  band.filtered_size = filtered_size;
  band.ok = true;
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
    streams.resize(static_cast<size_t>(bands));
  } catch (const std::bad_alloc&) {
    return false;
  }
  auto encode = [&](int32_t band, int32_t) {
    const RowBand rows = BandRows(source.height, band, bands);
    try {
      EncodeBand(picture, rows.first, rows.end, band == bands - 1,
                 streams[static_cast<size_t>(band)]);
    } catch (const std::bad_alloc&) {
      streams[static_cast<size_t>(band)].ok = false;  // no memory: the save fails
    }
  };
  if (workers != nullptr && bands > 1) {
    // The pool runs one band per thread; bands beyond ours are never asked for.
    auto per_thread = [&](int32_t band, int32_t) {
      if (band < bands) encode(band, bands);
    };
    workers->RunBands(per_thread);
  } else {
    for (int32_t band = 0; band < bands; ++band) encode(band, bands);
  }

  uLong adler = 1;
  for (const BandStream& band : streams) {
    if (!band.ok) return false;
    adler = adler32_combine(adler, band.adler, static_cast<z_off_t>(band.filtered_size));
  }
  try {
    uint8_t trailer[4];
    PutBigEndian32(trailer, static_cast<uint32_t>(adler));
    BandStream& last = streams.back();
    last.bytes.insert(last.bytes.end(), trailer, trailer + 4);
    last.chunk_crc = crc32(last.chunk_crc, trailer, 4);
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
