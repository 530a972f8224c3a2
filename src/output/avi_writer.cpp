#include "output/avi_writer.h"

#include <algorithm>
#include <cstddef>
#include <limits>

namespace quorix {
namespace {

constexpr uint64_t kMaxRiffPayload = std::numeric_limits<uint32_t>::max();
constexpr uint64_t kMaxRiffBytes = kMaxRiffPayload + 8;  // with the RIFF's own header

// The OpenDML header: the classic one up to "strf", then the super index with its reserved
// entries, the "odml" list, and the "movi" list header.
constexpr uint64_t kPrefixBytes = offsetof(AviFileHeaderLe, movi_list);  // 220
constexpr uint64_t kSuperIndexAt = kPrefixBytes;
constexpr uint64_t kSuperEntriesAt = kSuperIndexAt + sizeof(AviSuperIndexHeaderLe);
constexpr uint64_t kOdmlAt = kSuperEntriesAt + 16 * uint64_t{AviWriter::kSuperIndexEntries};
constexpr uint64_t kOpenDmlMoviListAt = kOdmlAt + sizeof(AviOdmlListLe);
constexpr uint32_t kSuperIndexPayload =
    sizeof(AviSuperIndexHeaderLe) - 8 + 16 * AviWriter::kSuperIndexEntries;
constexpr uint32_t kOpenDmlExtraBytes = 8 + kSuperIndexPayload + sizeof(AviOdmlListLe);
static_assert(kOpenDmlMoviListAt + 12 == AviWriter::kOpenDmlHeaderSize);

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

AviWriter::AviWriter(uint64_t riff_limit) : riff_limit_(std::min(riff_limit, kMaxRiffBytes)) {}

uint64_t AviWriter::MoviTagOffset() const {
  return open_dml_ ? kOpenDmlMoviListAt + 8 : kHeaderSize - 4;
}

uint64_t AviWriter::ChunkBytes() const {
  // RIFF chunks start on even offsets: an odd frame (odd width and height) gets a pad byte.
  return uint64_t{frame_bytes_} + 8 + (frame_bytes_ & 1);
}

uint64_t AviWriter::ClosingBytes(bool first, uint64_t frames) const {
  const uint64_t standard_index = open_dml_ ? sizeof(AviStandardIndexHeaderLe) + 8 * frames : 0;
  const uint64_t idx1 = first ? 8 + 16 * frames : 0;
  return standard_index + idx1;
}

int32_t AviWriter::Open(const char* path, int32_t width, int32_t height, uint16_t bit_depth,
                        uint64_t max_frames) {
  Reset();
  if (width <= 0 || height <= 0) return 0;
  const uint64_t frame_bytes =
      uint64_t{static_cast<uint32_t>(width)} * static_cast<uint32_t>(height) * 3;
  if (frame_bytes + kHeaderSize + 64 > kMaxRiffPayload) return 0;  // not one frame would fit
  frame_bytes_ = static_cast<uint32_t>(frame_bytes);
  // Today's layout whenever the whole recording fits one RIFF; room for OpenDML otherwise.
  open_dml_ = kHeaderSize + max_frames * (ChunkBytes() + 16) + 8 > kMaxRiffBytes;
  riff_bytes_ = riff_limit_;
  if (open_dml_ && kOpenDmlHeaderSize + ChunkBytes() + ClosingBytes(true, 1) > riff_bytes_) {
    riff_bytes_ = kMaxRiffBytes;  // a limit below one frame would make no file at all
  }
  if (!file_.OpenForWrite(path)) {
    Reset();
    return 0;
  }
  width_ = width;
  height_ = height;
  bit_depth_ = bit_depth;

  const uint32_t chunk_bytes = frame_bytes_ + 8;  // D: the suggested buffer size
  const Timing timing = TimingFor(0, chunk_bytes);
  header_ = AviFileHeaderLe{};
  if (open_dml_) {
    header_.hdrl_size = header_.hdrl_size.value() + kOpenDmlExtraBytes;
    header_.strl_size = header_.strl_size.value() + 8 + kSuperIndexPayload;
  }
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

  if (!WriteHeader()) {
    Reset();
    return 0;
  }
  riffs_.push_back({0, MoviTagOffset(), {}});
  good_end_ = file_.size();
  return 1;
}

bool AviWriter::WriteHeader() {
  if (!open_dml_) return file_.Write(&header_, sizeof header_);
  std::vector<uint8_t> bytes(kOpenDmlHeaderSize, 0);
  std::copy_n(reinterpret_cast<const uint8_t*>(&header_), kPrefixBytes, bytes.begin());
  AviSuperIndexHeaderLe super_index;
  super_index.size = kSuperIndexPayload;
  std::copy_n(reinterpret_cast<const uint8_t*>(&super_index), sizeof super_index,
              bytes.begin() + kSuperIndexAt);
  const AviOdmlListLe odml;
  std::copy_n(reinterpret_cast<const uint8_t*>(&odml), sizeof odml, bytes.begin() + kOdmlAt);
  // The "movi" list header, its size patched when the RIFF closes.
  std::copy_n(reinterpret_cast<const uint8_t*>(&header_.movi_list), 12,
              bytes.begin() + kOpenDmlMoviListAt);
  return file_.Write(bytes.data(), bytes.size());
}

int32_t AviWriter::WriteFrame(const uint8_t* pixels) {
  if (!file_.is_open() || pixels == nullptr || refused_ || sealed_) return 0;
  const uint64_t limit = open_dml_ ? riff_bytes_ : kMaxRiffBytes;
  const auto fits = [&] {
    const Riff& riff = riffs_.back();
    return good_end_ - riff.start + ChunkBytes() +
               ClosingBytes(riffs_.size() == 1, riff.chunk_offsets.size() + 1) <=
           limit;
  };
  if (!fits()) {
    // Full: an OpenDML file goes on in a new RIFF, a classic one can take no more.
    if (!open_dml_ || riffs_.back().chunk_offsets.empty() || riffs_.size() >= kSuperIndexEntries ||
        !CloseRiff(false) || !StartNextRiff() || !fits()) {
      refused_ = true;
      return 0;
    }
  }
  Riff& riff = riffs_.back();
  const uint64_t chunk_start = good_end_;
  const AviChunkHeaderLe chunk_header{"00db", frame_bytes_};
  const uint8_t pad_byte = 0;
  if (!file_.Write(&chunk_header, sizeof chunk_header) || !file_.Write(pixels, frame_bytes_) ||
      !file_.Write(&pad_byte, frame_bytes_ & 1)) {
    // A full disk: the file keeps the frames before this one.
    file_.Truncate(chunk_start);
    refused_ = true;
    return 0;
  }
  riff.chunk_offsets.push_back(static_cast<uint32_t>(chunk_start - riff.movi_tag));
  good_end_ = file_.size();
  ++frame_count_;
  return 1;
}

bool AviWriter::StartNextRiff() {
  const uint64_t start = good_end_;
  const AviExtensionRiffLe riff_header;  // sizes patched when it closes
  if (!file_.Write(&riff_header, sizeof riff_header)) {
    file_.Truncate(start);
    return false;
  }
  // The closed RIFF's offsets are in its indexes now.
  riffs_.back().chunk_offsets = std::vector<uint32_t>();
  riffs_.push_back({start, start + offsetof(AviExtensionRiffLe, movi), {}});
  riff_closed_ = false;
  good_end_ = file_.size();
  return true;
}

bool AviWriter::CloseRiff(bool last) {
  const Riff& riff = riffs_.back();
  const bool first = riffs_.size() == 1;
  const auto frames = static_cast<uint32_t>(riff.chunk_offsets.size());
  const uint64_t at = good_end_;
  // A file that stays one RIFF stays plain AVI 1.0: idx1 only.
  const bool standard_index = open_dml_ && !(first && last && super_entries_ == 0);
  bool ok = true;
  uint64_t movi_end = at;
  if (standard_index) {
    AviStandardIndexHeaderLe index;
    index.size = static_cast<uint32_t>(sizeof index - 8 + 8 * uint64_t{frames});
    index.entries_in_use = frames;
    index.base_offset = riff.movi_tag;
    std::vector<AviStandardIndexEntryLe> entries(frames);
    for (uint32_t i = 0; i < frames; ++i) {
      entries[i].offset = riff.chunk_offsets[i] + 8;  // the frame's data
      entries[i].size = frame_bytes_;                 // bit 31 clear: a key frame
    }
    ok = file_.Write(&index, sizeof index) &&
         file_.Write(entries.data(), entries.size() * sizeof(AviStandardIndexEntryLe));
    movi_end = at + sizeof index + 8 * uint64_t{frames};
  }
  if (ok && first) {
    const AviChunkHeaderLe index_header{"idx1", 16 * frames};
    std::vector<AviIndexEntryLe> entries(frames);
    for (uint32_t i = 0; i < frames; ++i) {
      entries[i] = {"00db", kKeyFrameFlag, riff.chunk_offsets[i], frame_bytes_};
    }
    ok = file_.Write(&index_header, sizeof index_header) &&
         file_.Write(entries.data(), entries.size() * sizeof(AviIndexEntryLe));
  }
  const uint64_t end = file_.size();
  const Le32 movi_size = static_cast<uint32_t>(movi_end - riff.movi_tag);
  const Le32 riff_size = static_cast<uint32_t>(end - riff.start - 8);
  ok = ok && file_.WriteAt(riff.movi_tag - 4, &movi_size, 4) &&
       file_.WriteAt(riff.start + 4, &riff_size, 4);
  if (ok && standard_index) {
    AviSuperIndexEntryLe entry;
    entry.offset = at;
    entry.size = static_cast<uint32_t>(movi_end - at);
    entry.duration = frames;
    ok = file_.WriteAt(kSuperEntriesAt + 16 * uint64_t{super_entries_}, &entry, sizeof entry);
  }
  if (!ok) {
    file_.Truncate(at);
    return false;
  }
  if (standard_index) ++super_entries_;
  if (first) {
    header_.riff_size = riff_size.value();
    header_.movi_size = movi_size.value();
    first_riff_frames_ = frames;
  }
  riff_closed_ = true;
  good_end_ = end;
  return true;
}

bool AviWriter::DropLastFrame() {
  Riff& riff = riffs_.back();
  if (!riff.chunk_offsets.empty()) {
    const uint64_t chunk_start = riff.movi_tag + riff.chunk_offsets.back();
    if (!file_.Truncate(chunk_start)) return false;
    riff.chunk_offsets.pop_back();
    --frame_count_;
    good_end_ = chunk_start;
    return true;
  }
  if (riffs_.size() == 1) return false;  // nothing left to give up
  // An empty later RIFF goes; the one before it was closed when it began.
  if (!file_.Truncate(riff.start)) return false;
  good_end_ = riff.start;
  riffs_.pop_back();
  riff_closed_ = true;
  return true;
}

uint32_t AviWriter::Seal() {
  if (!file_.is_open() || sealed_) return frame_count_;
  sealed_ = true;
  // Whatever a failed write left after the last whole frame goes first.
  if (file_.size() != good_end_ && !file_.Truncate(good_end_)) seal_ok_ = false;
  while (seal_ok_ && !riff_closed_ && !CloseRiff(true)) {
    // No room for the indexes: the last frame makes room for them.
    if (!DropLastFrame()) seal_ok_ = false;
  }
  return frame_count_;
}

int32_t AviWriter::Finish(uint32_t rate_hundredths) {
  if (!file_.is_open()) return 0;
  Seal();
  const bool open_dml_used = super_entries_ > 0;
  const Timing timing = TimingFor(rate_hundredths, frame_bytes_ + 8);
  // An OpenDML file's main header counts the first RIFF's frames, its "dmlh" all of them.
  header_.main.total_frames = open_dml_used ? first_riff_frames_ : frame_count_;
  header_.stream.length = frame_count_;
  header_.main.microseconds_per_frame = timing.microseconds_per_frame;
  header_.main.max_bytes_per_second = timing.max_bytes_per_second;
  header_.stream.scale = timing.scale;
  bool ok = seal_ok_ && file_.WriteAt(0, &header_, kPrefixBytes);
  if (open_dml_) {
    AviSuperIndexHeaderLe super_index;
    super_index.size = kSuperIndexPayload;
    AviOdmlListLe odml;
    if (open_dml_used) {
      super_index.id = "indx";
      super_index.entries_in_use = super_entries_;
      odml.id = "LIST";
      odml.total_frames = frame_count_;
    }
    ok = ok && file_.WriteAt(kSuperIndexAt, &super_index, sizeof super_index) &&
         file_.WriteAt(kOdmlAt, &odml, sizeof odml);
  }
  ok = ok && file_.Flush();
  ok = file_.Close() && ok && !refused_;
  Reset();
  return ok ? 1 : 0;
}

void AviWriter::Reset() {
  file_.Close();
  header_ = AviFileHeaderLe{};
  open_dml_ = false;
  riffs_.clear();
  riffs_.shrink_to_fit();
  first_riff_frames_ = 0;
  super_entries_ = 0;
  good_end_ = 0;
  width_ = 0;
  height_ = 0;
  bit_depth_ = 0;
  frame_bytes_ = 0;
  frame_count_ = 0;
  refused_ = false;
  riff_closed_ = false;
  sealed_ = false;
  seal_ok_ = true;
}

}  // namespace quorix
