#include "output/avi_writer.h"

#include <algorithm>
#include <limits>

namespace quorix {
namespace {

constexpr uint64_t kMaxRiffPayload = std::numeric_limits<uint32_t>::max();

// Timing fields for a rate in hundredths of frames per second: microseconds per frame, and the
// stream's scale against its rate of 10000000 (so rate / scale is frames per second).
struct Timing {
  uint32_t microseconds_per_frame;
  uint32_t scale;
  uint32_t max_bytes_per_second;
};

Timing TimingFor(uint32_t rate_hundredths, uint32_t chunk_bytes) {
  const uint32_t rate = rate_hundredths == 0 ? AviWriter::kNominalRate * 100 : rate_hundredths;
  // Readers divide by these: never 0, even for absurdly high measured rates.
  const auto at_least_one = [](uint64_t v) { return static_cast<uint32_t>(v == 0 ? 1 : v); };
  const uint64_t bytes_per_second = (uint64_t{chunk_bytes} * rate + 99) / 100;
  return {at_least_one(100000000u / rate), at_least_one(1000000000u / rate),
          static_cast<uint32_t>(std::min<uint64_t>(bytes_per_second, kMaxRiffPayload))};
}

}  // namespace

int32_t AviWriter::Open(const char* path, int32_t width, int32_t height, uint16_t bit_depth) {
  Reset();
  if (width <= 0 || height <= 0) return 0;
  const uint64_t frame_bytes =
      uint64_t{static_cast<uint32_t>(width)} * static_cast<uint32_t>(height) * 3;
  if (frame_bytes + kHeaderSize + 64 > kMaxRiffPayload) return 0;  // not one frame would fit
  if (!file_.OpenForWrite(path)) return 0;
  width_ = width;
  height_ = height;
  bit_depth_ = bit_depth;
  frame_bytes_ = static_cast<uint32_t>(frame_bytes);

  const uint32_t chunk_bytes = frame_bytes_ + 8;  // D: the suggested buffer size
  const Timing timing = TimingFor(0, chunk_bytes);
  header_ = AviFileHeaderLe{};
  AviMainHeaderLe& main = header_.main;
  main.microseconds_per_frame = timing.microseconds_per_frame;
  main.max_bytes_per_second = timing.max_bytes_per_second;
  main.flags = kMainHeaderFlags;
  main.streams = 1;
  main.suggested_buffer_size = chunk_bytes;
  main.width = static_cast<uint32_t>(width);
  main.height = static_cast<uint32_t>(height);
  AviStreamHeaderLe& stream = header_.stream;
  stream.type = "vids";
  stream.handler = "DIB ";
  stream.scale = timing.scale;
  stream.rate = 10000000;
  stream.suggested_buffer_size = chunk_bytes;
  BitmapInfoHeader& format = header_.format;
  format.width = width;
  format.height = height;  // positive: frames are bottom-up
  format.planes = 1;
  format.bit_count = 24;

  riff_payload_ = kHeaderSize - 8;
  movi_payload_ = 4;  // the "movi" tag
  if (!file_.Write(&header_, sizeof header_)) {
    Reset();
    return 0;
  }
  return 1;
}

int32_t AviWriter::WriteFrame(const uint8_t* pixels) {
  if (!file_.is_open() || pixels == nullptr) return 0;
  // RIFF chunks start on even offsets: an odd frame (odd width and height) gets a pad byte.
  const uint32_t pad = frame_bytes_ & 1;
  const uint64_t chunk = uint64_t{frame_bytes_} + 8 + pad;
  // What the file will need with this frame: its chunk, its index entry and the index header.
  const uint64_t needed = uint64_t{riff_payload_} + chunk + 16 * (uint64_t{frame_count_} + 1) + 8;
  if (needed > kMaxRiffPayload) return 0;
  index_.push_back({"00db", kKeyFrameFlag, movi_payload_, frame_bytes_});
  const AviChunkHeaderLe chunk_header{"00db", frame_bytes_};
  const uint8_t pad_byte = 0;
  if (!file_.Write(&chunk_header, sizeof chunk_header) || !file_.Write(pixels, frame_bytes_) ||
      !file_.Write(&pad_byte, pad)) {
    write_failed_ = true;
  }
  riff_payload_ += static_cast<uint32_t>(chunk);
  movi_payload_ += static_cast<uint32_t>(chunk);
  ++frame_count_;
  return write_failed_ ? 0 : 1;
}

int32_t AviWriter::Finish(uint32_t rate_hundredths) {
  if (!file_.is_open()) return 0;
  const uint32_t index_bytes = 16 * frame_count_;
  const AviChunkHeaderLe index_header{"idx1", index_bytes};
  bool ok = file_.Write(&index_header, sizeof index_header) &&
            file_.Write(index_.data(), index_.size() * sizeof(AviIndexEntryLe));
  riff_payload_ += 8 + index_bytes;

  const Timing timing = TimingFor(rate_hundredths, frame_bytes_ + 8);
  header_.riff_size = riff_payload_;
  header_.movi_size = movi_payload_;
  header_.main.total_frames = frame_count_;
  header_.stream.length = frame_count_;
  header_.main.microseconds_per_frame = timing.microseconds_per_frame;
  header_.main.max_bytes_per_second = timing.max_bytes_per_second;
  header_.stream.scale = timing.scale;
  ok = file_.WriteAt(0, &header_, sizeof header_) && ok;
  ok = file_.Close() && ok && !write_failed_;
  Reset();
  return ok ? 1 : 0;
}

void AviWriter::Reset() {
  file_.Close();
  header_ = AviFileHeaderLe{};
  riff_payload_ = 0;
  movi_payload_ = 0;
  index_.clear();
  index_.shrink_to_fit();
  width_ = 0;
  height_ = 0;
  bit_depth_ = 0;
  frame_bytes_ = 0;
  frame_count_ = 0;
  write_failed_ = false;
}

}  // namespace quorix
