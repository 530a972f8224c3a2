// End to end through the public API: an emulated camera at the 40 MHz clock, full frame, wait
// time 0, colour mode 24 bits with every image step active, continuous capture with messages and
// copies for a span of camera time. Prints the frames the camera delivered, the frames the library
// converted and announced, the difference (skipped), and the process's CPU time per converted
// frame (which includes the emulated camera rendering its frames).
//
//   quorix_end_to_end [camera seconds, default 60] [clock speed factor, default 1]
//                     [frame delivery: every (default) or newest]
//
// The speed factor runs the camera's clock faster than real time; keep it at 1 on a shared
// machine unless the conversion has cores to spare, or frames are skipped for want of CPU.
// "every" converts every frame in order (QuorixExt_SetFrameDelivery): the capture ring absorbs a
// moment in which the machine holds the capture thread up, and only a conversion that cannot keep
// up on average skips frames. "newest" is the classic behaviour: any hold-up longer than about
// two frame times passes over the frames that arrived meanwhile.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "QuorixEmu.h"
#include "QuorixExt.h"
#include "QuorixSdk.h"
#include "end_to_end_camera.h"

namespace {

using quorix_bench::kFrameTimeMs;

struct Totals {
  int64_t converted = 0;
  int64_t errors = 0;
  int32_t width = 0, height = 0, bits = 0;
  // The longest time between two frame messages: how long the machine held the capture up.
  std::chrono::steady_clock::time_point last_frame{};
  double longest_gap_ms = 0;
};

void Drain(QuorixWindow window, Totals& totals, int32_t timeout_ms) {
  QuorixMessage message;
  while (QuorixLinux_GetMessage(window, &message, timeout_ms) == 1) {
    timeout_ms = 0;
    if (message.message == QUORIX_MSG_FRAME && message.wparam != 0) {
      const auto now = std::chrono::steady_clock::now();
      if (totals.converted > 0) {
        totals.longest_gap_ms =
            std::max(totals.longest_gap_ms,
                     std::chrono::duration<double, std::milli>(now - totals.last_frame).count());
      }
      totals.last_frame = now;
      ++totals.converted;
      const auto* info = reinterpret_cast<const QuorixFrameInfo*>(message.wparam);
      if (info != nullptr && totals.width == 0) {
        totals.width = info->width;
        totals.height = info->height;
        totals.bits = info->bits_per_pixel;
      }
    } else {
      ++totals.errors;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const double camera_seconds = argc > 1 ? std::atof(argv[1]) : 60.0;
  const double speed = argc > 2 ? std::atof(argv[2]) : 1.0;
  const std::string delivery_name = argc > 3 ? argv[3] : "every";
  if (camera_seconds <= 0 || speed <= 0 ||
      (delivery_name != "every" && delivery_name != "newest")) {
    std::fprintf(stderr, "usage: %s [camera seconds > 0] [speed factor > 0] [every|newest]\n",
                 argv[0]);
    return 2;
  }
  const int32_t delivery =
      delivery_name == "every" ? QUORIX_EXT_DELIVER_EVERY_FRAME : QUORIX_EXT_DELIVER_NEWEST;
  QuorixWindow window = QuorixLinux_CreateWindow();
  std::optional<quorix_bench::EndToEndCamera> opened(std::in_place, window, speed);
  const QuorixHandle camera = opened->handle();
  if (camera == 0) {
    std::fprintf(stderr, "no camera\n");
    return 1;
  }
  QuorixExt_SetFrameDelivery(camera, delivery);

  std::vector<uint8_t> buffer(static_cast<size_t>(1360) * 1024 * 3);
  Totals totals;
  const std::clock_t cpu_start = std::clock();
  const auto wall_start = std::chrono::steady_clock::now();
  if (Quorix_CallBackPreview(camera, window, buffer.data(), static_cast<int32_t>(buffer.size()),
                             0) != 1) {
    std::fprintf(stderr, "capture did not start (error %d)\n", Quorix_GetLastError(camera));
    return 1;
  }
  const auto wall_span = std::chrono::duration<double>(camera_seconds / speed);
  while (std::chrono::steady_clock::now() - wall_start < wall_span) Drain(window, totals, 100);
  // The library's own account, read before the stop ends the run.
  QuorixExtStreamStatistics stream{};
  stream.size = sizeof stream;
  QuorixExt_GetStreamStatistics(camera, &stream);
  Quorix_StopPreview(camera);
  Drain(window, totals, 200);
  const double cpu_seconds = static_cast<double>(std::clock() - cpu_start) / CLOCKS_PER_SEC;
  const double wall_seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
  const int64_t delivered = QuorixEmu_GetCounter(0, QUORIX_EMU_COUNTER_FRAMES_DELIVERED);
  opened.reset();
  QuorixLinux_DestroyWindow(window);

  std::printf("camera time %.1f s at speed %.2f (wall %.1f s), frames %d x %d, %d bpp\n",
              camera_seconds, speed, wall_seconds, totals.width, totals.height, totals.bits);
  std::printf("frame delivery: %s\n", delivery == QUORIX_EXT_DELIVER_EVERY_FRAME
                                          ? "every frame in order"
                                          : "newest frame (older ones passed over)");
  std::printf("frames delivered by the camera: %lld\n", static_cast<long long>(delivered));
  std::printf("frames converted and announced: %lld\n", static_cast<long long>(totals.converted));
  std::printf("frames skipped:                 %lld\n",
              static_cast<long long>(delivered - totals.converted));
  std::printf("error messages:                 %lld\n", static_cast<long long>(totals.errors));
  std::printf("longest time between two frame messages: %.1f ms (camera frame time %.1f ms)\n",
              totals.longest_gap_ms, kFrameTimeMs);
  std::printf(
      "library's statistics before the stop: delivered %llu, converted %llu, skipped %llu, "
      "failed %llu, short %llu\n",
      static_cast<unsigned long long>(stream.frames_delivered),
      static_cast<unsigned long long>(stream.frames_converted),
      static_cast<unsigned long long>(stream.frames_skipped),
      static_cast<unsigned long long>(stream.failed_reads),
      static_cast<unsigned long long>(stream.short_reads));
  std::printf(
      "process CPU time per converted frame: %.2f ms (%.1f%% of one core)\n",
      totals.converted > 0 ? 1000.0 * cpu_seconds / static_cast<double>(totals.converted) : 0.0,
      100.0 * cpu_seconds / wall_seconds);
  return totals.converted > 0 ? 0 : 1;
}
