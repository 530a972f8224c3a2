// Soak run, not part of the tests: a minute of the full sensor in 24-bit colour at the camera's
// top rate (25.7 frames per second, about 6.4 GB, far past one RIFF), and prints what was
// written. "api" records through the public API from an emulated camera (the rate is what the
// machine keeps up with); "writer" hands the frames to the AVI writer directly at the top rate's
// count, which shows the file layout whatever the machine's speed. Read the result with
//   ffprobe -v error -count_frames -select_streams v:0
//     -show_entries stream=nb_read_frames,duration,r_frame_rate -of default=nw=1 FILE
// (one command line).
// Usage: quorix_avi_soak api|writer FILE [SECONDS]. Run "api" with a scratch XDG_CONFIG_HOME:
// the camera stores its settings there.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <vector>

#include "QuorixEmu.h"
#include "QuorixSdk.h"
#include "output/avi_writer.h"

namespace {

constexpr int32_t kWidth = 1360, kHeight = 1024;
constexpr uint32_t kTopRateHundredths = 2570;

int WriteDirectly(const char* path, int seconds) {
  const uint32_t frames = static_cast<uint32_t>(seconds) * kTopRateHundredths / 100;
  const auto start = std::chrono::steady_clock::now();
  quorix::AviWriter writer;
  if (writer.Open(path, kWidth, kHeight, 24, frames) != 1) return 1;
  std::vector<uint8_t> frame(writer.FrameBytes());
  for (uint32_t i = 0; i < frames; ++i) {
    // A different picture per frame: a band that moves down by one row per frame.
    for (size_t p = 0; p < frame.size(); ++p) {
      frame[p] = static_cast<uint8_t>((p / (kWidth * 3) + i) & 0xFF);
    }
    if (writer.WriteFrame(frame.data()) != 1) {
      std::fprintf(stderr, "frame %u was not written\n", i);
      break;
    }
  }
  const bool finished = writer.Finish(kTopRateHundredths) == 1;
  const double elapsed =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::error_code ignored;
  std::printf("%s: %u frames, %ju bytes in %.1f s (%.0f MB/s)%s\n", path, frames,
              static_cast<uintmax_t>(std::filesystem::file_size(path, ignored)), elapsed,
              static_cast<double>(std::filesystem::file_size(path, ignored)) / elapsed / 1e6,
              finished ? "" : ", NOT finished");
  return finished ? 0 : 1;
}

int RecordThroughTheApi(const char* path, int seconds) {
  if (QuorixEmu_Configure(1) != 1) return 1;
  const QuorixHandle camera = Quorix_Initialize(nullptr);
  if (camera == 0) return 1;
  Quorix_SetPreviewWindow(camera, nullptr, 0, 0, 0, 0);
  const bool configured = Quorix_SetCaptureWindowEx(camera, 1360, 0, 1360, 1024, 0, 1024) == 1 &&
                          Quorix_SetColorMode(camera, 24) == 1 &&
                          Quorix_SetWaitTime(camera, 0) == 1 &&
                          Quorix_SetHalfClock(camera, 2) == 1;  // the 40 MHz clock: top rate
  if (!configured) return 1;
  const auto start = std::chrono::steady_clock::now();
  if (Quorix_Record(camera, path, seconds * 1000, 0) != 1) {
    std::fprintf(stderr, "recording refused: error %d\n", Quorix_GetLastError(camera));
    return 1;
  }
  // The recording finishes by itself once its time is up; stopping afterwards only waits for it.
  std::this_thread::sleep_for(std::chrono::seconds(seconds) + std::chrono::seconds(3));
  Quorix_StopPreview(camera);
  const double elapsed =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  int32_t errors = 0;
  for (int32_t error = Quorix_GetLastError(camera); error != 0;
       error = Quorix_GetLastError(camera)) {
    std::fprintf(stderr, "error %d\n", error);
    ++errors;
  }
  Quorix_Release(camera);
  std::error_code ignored;
  std::printf("%s: %ju bytes in %.1f s, %d errors\n", path,
              static_cast<uintmax_t>(std::filesystem::file_size(path, ignored)), elapsed, errors);
  return errors == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s api|writer FILE [SECONDS]\n", argv[0]);
    return 2;
  }
  const std::string mode = argv[1];
  const int seconds = argc > 3 ? std::atoi(argv[3]) : 60;
  if (mode == "api") return RecordThroughTheApi(argv[2], seconds);
  if (mode == "writer") return WriteDirectly(argv[2], seconds);
  std::fprintf(stderr, "unknown mode %s\n", argv[1]);
  return 2;
}
