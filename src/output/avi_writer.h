// Uncompressed AVI files of 24-bit frames: one video stream, a "movi" list of "00db" chunks and
// an "idx1" index. The header is written when the file opens and patched when it is finished,
// with the frame count and the measured frame rate.
#pragma once

#include <cstdint>
#include <vector>

#include "output/file_layouts.h"
#include "output/output_file.h"

namespace quorix {

class AviWriter {
 public:
  static constexpr uint32_t kNominalRate = 30;           // frames per second while recording
  static constexpr uint32_t kHeaderSize = 232;           // everything before the first frame chunk
  static constexpr uint32_t kFirstFrameOffset = 4;       // from the "movi" tag
  static constexpr uint32_t kKeyFrameFlag = 0x10;        // index entry flag
  static constexpr uint32_t kMainHeaderFlags = 0x10010;  // has index, interleaved

  AviWriter() = default;
  AviWriter(const AviWriter&) = delete;
  AviWriter& operator=(const AviWriter&) = delete;
  ~AviWriter() { Reset(); }

  // Resets the writer, opens `path` (truncating it) and writes the 232-byte header for frames of
  // width x height; `bit_depth` is the depth of the images being recorded (the file is always
  // 24-bit). 0 when the path cannot be written or the size is not positive.
  int32_t Open(const char* path, int32_t width, int32_t height, uint16_t bit_depth);
  // Appends one frame of FrameBytes() bytes: blue-green-red, rows bottom-up and unpadded. 0 with
  // no open file, on a write error, or when the frame would take the file past 4 GiB (the limit
  // of the format's 32-bit sizes): such a frame is not written and the file stays valid.
  int32_t WriteFrame(const uint8_t* pixels);
  // Writes the index, patches sizes, frame count and timing for `rate_hundredths` (frames per
  // second x 100) and closes the file. A rate of 0 (unmeasurable) keeps the nominal 30 frames per
  // second. 1 when every write succeeded.
  int32_t Finish(uint32_t rate_hundredths);
  // Closes the file as it stands and clears all state.
  void Reset();

  bool is_open() const { return file_.is_open(); }
  uint32_t frame_count() const { return frame_count_; }
  uint32_t FrameBytes() const { return frame_bytes_; }
  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  uint16_t bit_depth() const { return bit_depth_; }

 private:
  OutputFile file_;
  AviFileHeaderLe header_{};
  uint32_t riff_payload_ = 0;  // bytes after the RIFF size field
  uint32_t movi_payload_ = 0;  // bytes of the "movi" list after its size field
  std::vector<AviIndexEntryLe> index_;
  int32_t width_ = 0;
  int32_t height_ = 0;
  uint16_t bit_depth_ = 0;
  uint32_t frame_bytes_ = 0;  // S: width x height x 3
  uint32_t frame_count_ = 0;
  bool write_failed_ = false;
};

}  // namespace quorix
