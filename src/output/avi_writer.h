// Uncompressed AVI files of 24-bit frames: one video stream, "00db" frame chunks and their index.
// A recording that surely fits one RIFF (below 4 GiB) has today's classic layout: a 232-byte
// header, one "movi" list, an "idx1" index. A longer one is laid out for OpenDML (AVI 2.0): the
// header keeps room for a super index and an "odml" list (as "JUNK" chunks that readers skip),
// and once the first RIFF reaches its limit the recording continues in further RIFF "AVIX"
// chunks, each "movi" list closed by a standard index "ix00". The first RIFF stays a complete
// AVI 1.0 file with its "idx1" for readers that know nothing else. The header is written when the
// file opens and patched when it is finished, with the frame counts and the measured rate.
#pragma once

#include <cstdint>
#include <vector>

#include "output/file_layouts.h"
#include "output/output_file.h"

namespace quorix {

class AviWriter {
 public:
  static constexpr uint32_t kNominalRate = 30;           // frames per second while recording
  static constexpr uint32_t kHeaderSize = 232;           // classic: everything before frame 1
  static constexpr uint32_t kFirstFrameOffset = 4;       // from the "movi" tag
  static constexpr uint32_t kKeyFrameFlag = 0x10;        // index entry flag
  static constexpr uint32_t kMainHeaderFlags = 0x10010;  // has index, interleaved
  // RIFFs of an OpenDML file end before 1 GiB, as AVI 1.0 readers and common writers expect of
  // the first one; each later one could go to 4 GiB, but equal pieces keep the files alike.
  static constexpr uint64_t kDefaultRiffLimit = uint64_t{1} << 30;
  // Super index entries kept free in the header: one per RIFF, 2 TiB at the default limit.
  static constexpr uint32_t kSuperIndexEntries = 2048;
  static constexpr uint32_t kOpenDmlHeaderSize =
      kHeaderSize + sizeof(AviSuperIndexHeaderLe) + 16 * kSuperIndexEntries + sizeof(AviOdmlListLe);

  // `riff_limit`: the largest RIFF of an OpenDML file in bytes (tests make it small).
  explicit AviWriter(uint64_t riff_limit = kDefaultRiffLimit);
  AviWriter(const AviWriter&) = delete;
  AviWriter& operator=(const AviWriter&) = delete;
  ~AviWriter() { Reset(); }

  // Resets the writer, opens `path` (truncating it) and writes the header for frames of
  // width x height; `bit_depth` is the depth of the images being recorded (the file is always
  // 24-bit). `max_frames` is the most frames the recording can bring: when they all fit one
  // classic RIFF the file gets the classic 232-byte header, otherwise the OpenDML layout. 0 when
  // the path cannot be written or the size is not positive.
  int32_t Open(const char* path, int32_t width, int32_t height, uint16_t bit_depth,
               uint64_t max_frames = 0);
  // Appends one frame of FrameBytes() bytes: blue-green-red, rows bottom-up and unpadded. 0 with
  // no open file, when the file can take no more frames (the classic layout's 4 GiB, a full
  // super index) or on a write error (a full disk): then the frame is not in the file, the file
  // is cut back to the frames before it, and no further frame is taken; Finish still completes
  // it.
  int32_t WriteFrame(const uint8_t* pixels);
  // Writes the indexes that close the file and returns the frames it keeps. When the disk has no
  // room left for them, the last frames are dropped until the indexes fit. Finish calls it when
  // it was not called before.
  uint32_t Seal();
  // Seals, patches sizes, frame counts and timing for `rate_hundredths` (frames per second x
  // 100) and closes the file. A rate of 0 (unmeasurable) keeps the nominal 30 frames per second.
  // 1 when every frame offered was written and the file was completed.
  int32_t Finish(uint32_t rate_hundredths);
  // Closes the file as it stands and clears all state.
  void Reset();

  bool is_open() const { return file_.is_open(); }
  bool open_dml_layout() const { return open_dml_; }
  // Frames in the file (after Seal: the frames it keeps).
  uint32_t frame_count() const { return frame_count_; }
  uint32_t FrameBytes() const { return frame_bytes_; }
  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  uint16_t bit_depth() const { return bit_depth_; }

 private:
  // One RIFF: where it starts, where its "movi" tag is, and its frame chunks' offsets from that
  // tag.
  struct Riff {
    uint64_t start = 0;
    uint64_t movi_tag = 0;
    std::vector<uint32_t> chunk_offsets;
  };

  uint64_t MoviTagOffset() const;
  uint64_t ChunkBytes() const;
  // Bytes that close `riff` with `frames` frames: its standard index and (first RIFF) its idx1.
  uint64_t ClosingBytes(bool first, uint64_t frames) const;
  bool WriteHeader();
  bool StartNextRiff();
  // Writes the indexes and sizes of the current RIFF; false when they do not fit on the disk.
  bool CloseRiff(bool last);
  // Gives up the last frame (or an empty last RIFF) to make room; false when nothing is left.
  bool DropLastFrame();

  uint64_t riff_limit_;
  uint64_t riff_bytes_ = 0;  // the limit for the open file
  OutputFile file_;
  AviFileHeaderLe header_{};
  bool open_dml_ = false;
  std::vector<Riff> riffs_;  // the first and, in OpenDML files, those after it
  uint32_t first_riff_frames_ = 0;
  uint32_t super_entries_ = 0;  // RIFFs closed with a standard index
  uint64_t good_end_ = 0;       // end of the last whole piece written
  bool riff_closed_ = false;    // the last RIFF's indexes are written
  int32_t width_ = 0;
  int32_t height_ = 0;
  uint16_t bit_depth_ = 0;
  uint32_t frame_bytes_ = 0;  // S: width x height x 3
  uint32_t frame_count_ = 0;
  bool refused_ = false;  // a frame could not be written: no more are taken
  bool sealed_ = false;
  bool seal_ok_ = true;
};

}  // namespace quorix
