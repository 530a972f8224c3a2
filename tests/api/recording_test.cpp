// AVI recording through the API: files read back by an independent RIFF parser (and by ffprobe
// where it is installed), recordings that run their time, stop early or are replaced, and the
// error paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "QuorixExt.h"
#include "emulated_camera.h"
#include "file_readers.h"
#include "file_size_limit.h"
#include "scratch_folder.h"

namespace quorix::test {
namespace {

// A small capture window keeps frames small; 70 x 3 bytes per row is not a multiple of 4, so
// padding in the frames would show.
constexpr int32_t kClipWidth = 70;
constexpr int32_t kClipHeight = 48;
constexpr uint32_t kFrameBytes = kClipWidth * kClipHeight * 3;  // S
constexpr int32_t kHeaderBytes = 232;

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}
void PutTag(std::vector<uint8_t>& b, size_t at, const char* tag) {
  std::memcpy(&b[at], tag, 4);
}

// The header of a finished recording of `frames` frames, with the timing fields (microseconds
// per frame, maximum bytes per second, scale) taken from the file: they are checked apart.
std::vector<uint8_t> ExpectedHeader(const AviFile& avi, uint32_t frames) {
  std::vector<uint8_t> h(kHeaderBytes, 0);
  const uint32_t chunk = kFrameBytes + 8;  // D
  PutTag(h, 0, "RIFF");
  Put32(h, 4, static_cast<uint32_t>(kHeaderBytes - 8 + frames * chunk + 8 + 16 * frames));
  PutTag(h, 8, "AVI ");
  PutTag(h, 12, "LIST");
  Put32(h, 16, 200);
  PutTag(h, 20, "hdrl");
  PutTag(h, 24, "avih");
  Put32(h, 28, 56);
  Put32(h, 32, Le32At(avi.bytes, 32));
  Put32(h, 36, Le32At(avi.bytes, 36));
  Put32(h, 44, 0x10010);
  Put32(h, 48, frames);
  Put32(h, 56, 1);
  Put32(h, 60, chunk);
  Put32(h, 64, kClipWidth);
  Put32(h, 68, kClipHeight);
  PutTag(h, 88, "LIST");
  Put32(h, 92, 124);
  PutTag(h, 96, "strl");
  PutTag(h, 100, "strh");
  Put32(h, 104, 64);
  PutTag(h, 108, "vids");
  PutTag(h, 112, "DIB ");
  Put32(h, 128, Le32At(avi.bytes, 128));
  Put32(h, 132, 10000000);
  Put32(h, 140, frames);
  Put32(h, 144, chunk);
  PutTag(h, 172, "strf");
  Put32(h, 176, 40);
  Put32(h, 180, 40);
  Put32(h, 184, kClipWidth);
  Put32(h, 188, kClipHeight);
  h[192] = 1;   // planes
  h[194] = 24;  // bit count
  PutTag(h, 220, "LIST");
  Put32(h, 224, 4 + frames * chunk);
  PutTag(h, 228, "movi");
  return h;
}

// Checks a finished recording and returns its measured rate in hundredths of frames per second
// (0 when the timing fields match no rate).
uint32_t ExpectFinishedAvi(const AviFile& avi) {
  EXPECT_TRUE(avi.ok) << avi.error;
  EXPECT_TRUE(avi.has_index);
  const auto frames = static_cast<uint32_t>(avi.frames.size());
  EXPECT_GT(frames, 0u);
  EXPECT_EQ(avi.index.size(), frames);
  if (avi.bytes.size() < kHeaderBytes) return 0;
  const std::vector<uint8_t> expected = ExpectedHeader(avi, frames);
  for (size_t i = 0; i < expected.size(); ++i) {
    if (avi.bytes[i] != expected[i]) {
      ADD_FAILURE() << "header byte " << i << " is " << int{avi.bytes[i]} << ", expected "
                    << int{expected[i]};
      break;
    }
  }
  for (uint32_t i = 0; i < frames && i < avi.index.size(); ++i) {
    const AviFile::Chunk& chunk = avi.frames[i];
    EXPECT_EQ(chunk.id, "00db");
    EXPECT_EQ(chunk.size, kFrameBytes);
    const AviFile::IndexEntry& entry = avi.index[i];
    EXPECT_EQ(entry.id, "00db");
    EXPECT_EQ(entry.flags, 0x10u);
    EXPECT_EQ(entry.offset, 4 + i * (kFrameBytes + 8));
    EXPECT_EQ(entry.offset, chunk.data_offset - 8 - avi.movi_tag_offset);
    EXPECT_EQ(entry.size, kFrameBytes);
  }
  // The timing fields all come from one measured rate r: 10^8 / r microseconds per frame, scale
  // 10^9 / r against the rate 10^7, and about D x r / 100 bytes per second.
  const uint32_t scale = avi.scale;
  if (scale == 0) return 0;
  for (uint64_t r = 1000000000ull / (scale + 1ull); r <= 1000000000ull / scale; ++r) {
    if (r == 0 || 1000000000ull / r != scale) continue;
    if (100000000ull / r != avi.microseconds_per_frame) continue;
    // At high rates neighbouring r give the same two fields: the bytes per second pick one.
    const uint64_t per_second = (kFrameBytes + 8ull) * r / 100;
    const uint32_t stored = Le32At(avi.bytes, 36);
    if (stored < per_second || stored > per_second + 1) continue;
    return static_cast<uint32_t>(r);
  }
  ADD_FAILURE() << "scale " << scale << " and " << avi.microseconds_per_frame
                << " microseconds per frame and the bytes per second match no rate";
  return 0;
}

// ffprobe, where installed, opens the file and counts its frames.
void ExpectFfprobeReads(const std::string& path, size_t frames) {
#ifdef _WIN32
  (void)path;
  (void)frames;
#else
  if (std::system("command -v ffprobe >/dev/null 2>&1") != 0) return;
  const std::string command =
      "ffprobe -v error -count_frames -select_streams v:0 -show_entries "
      "stream=width,height,nb_read_frames -of default=noprint_wrappers=1 '" +
      path + "' 2>&1";
  std::FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  pclose(pipe);
  EXPECT_EQ(output, "width=" + std::to_string(kClipWidth) +
                        "\nheight=" + std::to_string(kClipHeight) +
                        "\nnb_read_frames=" + std::to_string(frames) + "\n");
#endif
}

class Recording : public EmulatedCameraTest {
 protected:
  void SetUp() override {
    EmulatedCameraTest::SetUp();
    Quorix_SetPreviewWindow(camera_, nullptr, 0, 0, 0, 0);
    ASSERT_EQ(
        Quorix_SetCaptureWindowEx(camera_, kClipWidth, 0, kClipWidth, kClipHeight, 0, kClipHeight),
        1);
  }

  // Every frame the same: a random 10-bit (or 8-bit) mosaic.
  void DeliverFixedFrames(bool words) {
    std::vector<uint8_t> raw(static_cast<size_t>(kClipWidth) * kClipHeight * (words ? 2 : 1));
    uint32_t state = 12345;
    for (size_t i = 0; i < raw.size(); i += words ? 2 : 1) {
      state = state * 1103515245u + 12345u;
      const uint32_t value = (state >> 16) % (words ? 1024 : 256);
      raw[i] = static_cast<uint8_t>(value);
      if (words) raw[i + 1] = static_cast<uint8_t>(value >> 8);
    }
    ASSERT_EQ(QuorixEmu_SetRawFrame(0, raw.data(), static_cast<uint32_t>(raw.size())), 1);
  }

  // Waits until the record thread has finished the file (index written, header patched).
  AviFile WaitUntilFinished(const std::string& path) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    AviFile avi;
    while (std::chrono::steady_clock::now() < limit) {
      avi = ParseAvi(path);
      if (avi.ok && avi.has_index && avi.total_frames == avi.index.size() && avi.total_frames > 0) {
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Stopping waits for the record thread, so the file is read once it is closed.
    EXPECT_EQ(Quorix_StopPreview(camera_), 1);
    return ParseAvi(path);
  }

  // Waits until `frames` frames are in the file of a running recording.
  bool WaitForFrames(const std::string& path, uint32_t frames) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < limit) {
      std::error_code ignored;
      if (std::filesystem::file_size(path, ignored) >= kHeaderBytes + frames * (kFrameBytes + 8)) {
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  ScratchFolder folder_;
};

// The frame the file should hold for the finished image: 24-bit blue-green-red, rows bottom-up
// and unpadded, 10-bit values / 4, gray repeated into the three channels.
std::vector<uint8_t> ExpectedFrame(const std::vector<uint8_t>& image, int32_t bits) {
  const bool ten_bit = bits == 16 || bits == 48 || bits == 64;
  const int channels = bits == 8 || bits == 16 ? 1 : 3;
  const int32_t stride = RowBytes(kClipWidth, bits);
  std::vector<uint8_t> frame;
  for (int32_t row = kClipHeight - 1; row >= 0; --row) {
    for (int32_t x = 0; x < kClipWidth; ++x) {
      for (int c = 0; c < 3; ++c) {
        const size_t at = static_cast<size_t>(row) * stride + static_cast<size_t>(x) * (bits / 8) +
                          static_cast<size_t>(channels == 1 ? 0 : c) * (ten_bit ? 2 : 1);
        frame.push_back(ten_bit ? static_cast<uint8_t>((image[at] | image[at + 1] << 8) >> 2)
                                : image[at]);
      }
    }
  }
  return frame;
}

TEST_F(Recording, EveryColourModeRecordsItsTimeIntoAFinishedFile) {
  constexpr int32_t kDurationMs = 150;
  for (int32_t bits : {8, 16, 24, 32, 48, 64}) {
    SCOPED_TRACE(testing::Message() << bits << "-bit");
    DeliverFixedFrames(bits == 16 || bits == 48 || bits == 64);
    ASSERT_EQ(Quorix_SetColorMode(camera_, bits), 1);
    const std::string path = folder_.Path(std::to_string(bits) + ".avi");
    ASSERT_EQ(Quorix_Record(camera_, path.c_str(), kDurationMs, 0), 1);
    const AviFile avi = WaitUntilFinished(path);
    const uint32_t rate = ExpectFinishedAvi(avi);
    // The last frame came after the duration: the measured rate is at most frames over it.
    EXPECT_GT(rate, 0u);
    EXPECT_LE(rate, avi.frames.size() * 100000 / kDurationMs);

    // Every delivered frame is the same, so every recorded frame is the last finished image.
    std::vector<uint8_t> image(static_cast<size_t>(RowBytes(kClipWidth, bits)) * kClipHeight);
    ASSERT_EQ(Quorix_GetImage(camera_, image.data(), static_cast<int32_t>(image.size()), 1), 1);
    const std::vector<uint8_t> expected = ExpectedFrame(image, bits);
    for (const AviFile::Chunk& chunk : avi.frames) {
      ASSERT_EQ(std::memcmp(avi.bytes.data() + chunk.data_offset, expected.data(), kFrameBytes), 0);
    }
    if (bits == 24) ExpectFfprobeReads(path, avi.frames.size());
    EXPECT_EQ(TakeErrors(), std::vector<int32_t>{});
  }
}

// The recorder takes the newest image when it is ready: what it passed over is counted, and the
// file holds exactly the frames it says it wrote.
TEST_F(Recording, StatisticsCountTheFramesWrittenAndThoseNot) {
  DeliverFixedFrames(false);
  const std::string path = folder_.Path("counted.avi");
  ASSERT_EQ(Quorix_Record(camera_, path.c_str(), 300, 0), 1);
  const AviFile avi = WaitUntilFinished(path);
  ExpectFinishedAvi(avi);
  QuorixExtRecordingStatistics r{};
  r.size = sizeof r;
  // The file is whole a moment before the recorder says it has ended.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  do {
    ASSERT_EQ(QuorixExt_GetRecordingStatistics(camera_, &r), 1);
  } while (r.recording != 0 && std::chrono::steady_clock::now() < limit);
  EXPECT_EQ(r.recording, 0u);
  EXPECT_EQ(r.frames_written, avi.frames.size());
  EXPECT_GE(r.frames_captured, r.frames_written);
  EXPECT_EQ(r.frames_not_written, r.frames_captured - r.frames_written);
  QuorixExtStreamStatistics s{};
  s.size = sizeof s;
  ASSERT_EQ(QuorixExt_GetStreamStatistics(camera_, &s), 1);
  EXPECT_LE(r.frames_captured, s.frames_converted);

  QuorixExtRecordingStatistics small{};
  small.size = 4;
  EXPECT_EQ(QuorixExt_GetRecordingStatistics(camera_, &small), 0);
  EXPECT_EQ(QuorixExt_GetRecordingStatistics(camera_, nullptr), 0);
  EXPECT_EQ(QuorixExt_GetRecordingStatistics(0, &r), 0);
}

// Duration 0: the first frame starts the clock, the second is past it.
TEST_F(Recording, DurationZeroRecordsTwoFramesAlsoThroughTheWideName) {
  DeliverFixedFrames(false);
  const std::string narrow = folder_.Path("narrow.avi");
  ASSERT_EQ(Quorix_Record(camera_, narrow.c_str(), 0, 0), 1);
  EXPECT_EQ(ExpectFinishedAvi(WaitUntilFinished(narrow)) > 0, true);
  EXPECT_EQ(ParseAvi(narrow).frames.size(), 2u);

  const std::string wide_name = folder_.Path("wide.avi");
  std::vector<QuorixWChar> wide(wide_name.begin(), wide_name.end());
  wide.push_back(0);
  ASSERT_EQ(Quorix_RecordW(camera_, wide.data(), 0, 0), 1);
  const AviFile avi = WaitUntilFinished(wide_name);
  ExpectFinishedAvi(avi);
  EXPECT_EQ(avi.frames.size(), 2u);
  EXPECT_EQ(TakeErrors(), std::vector<int32_t>{});
}

// Stopping the preview, closing the capture, starting another recording or releasing the camera
// before the time is up still leaves a complete file with every frame written.
TEST_F(Recording, ARecordingEndedEarlyIsFinished) {
  DeliverFixedFrames(false);
  const struct {
    const char* name;
    int32_t (*end)(QuorixHandle camera, const char* next_path);
  } ways[] = {
      {"stop", [](QuorixHandle camera, const char*) { return Quorix_StopPreview(camera); }},
      {"close", [](QuorixHandle camera, const char*) { return Quorix_Close(camera); }},
      {"new recording",
       [](QuorixHandle camera, const char* next) { return Quorix_Record(camera, next, 0, 0); }},
      {"release", [](QuorixHandle camera, const char*) { return Quorix_Release(camera); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    const std::string path = folder_.Path(std::string(way.name) + ".avi");
    const std::string next = folder_.Path(std::string(way.name) + "-next.avi");
    ASSERT_EQ(Quorix_Record(camera_, path.c_str(), 600000, 0), 1);
    ASSERT_TRUE(WaitForFrames(path, 3));
    ASSERT_EQ(way.end(camera_, next.c_str()), 1);
    if (std::string(way.name) == "new recording") {
      ExpectFinishedAvi(WaitUntilFinished(next));
    }
    const AviFile avi = ParseAvi(path);
    EXPECT_GT(ExpectFinishedAvi(avi), 0u);
    EXPECT_GE(avi.frames.size(), 3u);
  }
  camera_ = 0;  // released
}

// Waits until a recording has finished its file by itself.
AviFile WaitUntilClosed(const std::string& path) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  AviFile avi = ParseAvi(path);
  while (!(avi.ok && avi.has_index) && std::chrono::steady_clock::now() < limit) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    avi = ParseAvi(path);
  }
  return avi;
}

// The camera is unplugged while recording: error 13, and the file is finished at once (no stop,
// no release needed) with the frames delivered before the unplug.
TEST_F(Recording, AnUnpluggedCameraFinishesTheRecordingWithItsFrames) {
  DeliverFixedFrames(false);
  const std::string path = folder_.Path("unplugged.avi");
  ASSERT_EQ(Quorix_Record(camera_, path.c_str(), 600000, 0), 1);
  ASSERT_TRUE(WaitForFrames(path, 3));
  ASSERT_EQ(QuorixEmu_Plug(0, 0), 1);
  const AviFile avi = WaitUntilClosed(path);
  EXPECT_GT(ExpectFinishedAvi(avi), 0u);
  EXPECT_GE(avi.frames.size(), 3u);
  const std::vector<int32_t> errors = TakeErrors();
  EXPECT_NE(std::find(errors.begin(), errors.end(), QUORIX_ERR_TRANSFER_STOPPED), errors.end());
  EXPECT_EQ(Quorix_StopPreview(camera_), 1);
  EXPECT_EQ(ParseAvi(path).bytes, avi.bytes);  // finished once
  QuorixEmu_Plug(0, 1);
}

#if !defined(_WIN32)
// The disk fills while recording: the recording finishes by itself with the frames that fit,
// its header counts them, and error 12 (a file error) is reported.
TEST_F(Recording, AFullDiskFinishesTheRecordingAndReportsError12) {
  DeliverFixedFrames(false);
  const std::string path = folder_.Path("full.avi");
  AviFile avi;
  {
    const FileSizeLimit full_disk(kHeaderBytes + 3 * (kFrameBytes + 8) + 100);
    ASSERT_TRUE(full_disk.active());
    ASSERT_EQ(Quorix_Record(camera_, path.c_str(), 600000, 0), 1);
    avi = WaitUntilClosed(path);
  }
  EXPECT_GT(ExpectFinishedAvi(avi), 0u);
  EXPECT_EQ(avi.frames.size(), 3u);
  EXPECT_EQ(avi.total_frames, 3u);
  // Reported once the file is closed.
  std::vector<int32_t> errors;
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (errors.empty() && std::chrono::steady_clock::now() < limit) {
    errors = TakeErrors();
    if (errors.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(errors, std::vector<int32_t>{QUORIX_ERR_FILE});
  EXPECT_EQ(Quorix_StopPreview(camera_), 1);
}
#endif

TEST_F(Recording, RefusedRecordingsLeaveTheCameraIdle) {
  const std::string missing = folder_.Path("missing/x.avi");
  EXPECT_EQ(Quorix_Record(camera_, nullptr, 100, 0), 0);
  EXPECT_EQ(Quorix_Record(camera_, "", 100, 0), 0);
  EXPECT_EQ(Quorix_Record(camera_, missing.c_str(), 100, 0), 0);
  EXPECT_EQ(TakeErrors(), (std::vector<int32_t>{QUORIX_ERR_FILE, QUORIX_ERR_INVALID_ARGUMENT,
                                                QUORIX_ERR_INVALID_ARGUMENT}));
  EXPECT_FALSE(std::filesystem::exists(folder_.Path("missing")));
  // In snapshot mode continuous capture cannot start; the capture is closed afterwards, so
  // snapshots prepare the camera again.
  ASSERT_EQ(Quorix_Capture(camera_), 1);
  EXPECT_EQ(Quorix_Record(camera_, folder_.Path("prepared.avi").c_str(), 100, 0), 0);
  EXPECT_EQ(TakeErrors(), (std::vector<int32_t>{QUORIX_ERR_FILE, QUORIX_ERR_NOT_READY}));
  EXPECT_EQ(Quorix_Capture(camera_), 1);
  ASSERT_EQ(Quorix_StopPreview(camera_), 1);

  // No camera attached: capture cannot start, nothing is written.
  ASSERT_EQ(QuorixEmu_Configure(0), 1);
  const QuorixHandle absent = Quorix_Initialize(nullptr);
  ASSERT_NE(absent, 0);
  while (Quorix_GetLastError(absent) != 0) {
  }
  const std::string absent_path = folder_.Path("absent.avi");
  EXPECT_EQ(Quorix_Record(absent, absent_path.c_str(), 100, 0), 0);
  std::vector<int32_t> errors;
  for (int32_t e = Quorix_GetLastError(absent); e != 0; e = Quorix_GetLastError(absent)) {
    errors.push_back(e);
  }
  EXPECT_EQ(errors,
            (std::vector<int32_t>{QUORIX_ERR_FILE, QUORIX_ERR_NOT_READY, QUORIX_ERR_NOT_PRESENT}));
  EXPECT_FALSE(std::filesystem::exists(absent_path));
  Quorix_Release(absent);
}

}  // namespace
}  // namespace quorix::test
