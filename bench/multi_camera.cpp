// Many cameras in one process: 1, 2, 4 and 8 emulated cameras stream at once at the top rate
// (full frame, 40 MHz, wait time 0), colour mode 24 bits with every image step active and every
// frame delivered in order, converting on the process's one shared worker pool. For each count it
// prints the frames the cameras delivered, the frames converted and announced, the frames lost
// (delivered but never announced), and the process's CPU time per converted frame, which includes
// the emulated cameras rendering their frames, also as a ratio to one camera's.
//
//   quorix_multi_camera [camera seconds per count, default 10] [counts..., default 1 2 4 8]
//
// On a machine of C cores, losses are expected only once the cameras' total demand (CPU per
// frame times the frames a second of all cameras) passes C.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "QuorixEmu.h"
#include "QuorixExt.h"
#include "QuorixSdk.h"

namespace {

constexpr int32_t kMostCameras = 8;

struct StreamingCamera {
  QuorixWindow window = nullptr;
  QuorixHandle handle = 0;
  std::vector<uint8_t> buffer = std::vector<uint8_t>(static_cast<size_t>(1360) * 1024 * 3);
  std::atomic<int64_t> converted{0};
  std::thread reader;
};

bool SetUp(StreamingCamera& camera, int32_t number) {
  camera.window = QuorixLinux_CreateWindow();
  camera.handle = Quorix_Initialize(camera.window);
  if (camera.handle == 0 || Quorix_GetLastError(camera.handle) != 0) return false;
  if (number != 0 && Quorix_SetDeviceNumber(camera.handle, number) != 1) return false;
  const QuorixHandle h = camera.handle;
  Quorix_SetColorMode(h, 24);
  Quorix_SetHalfClock(h, 2);  // 40 MHz
  Quorix_SetWaitTime(h, 0);
  Quorix_SetMirrorH(h, 1);
  Quorix_SetMirrorV(h, 1);
  Quorix_SetAutoIris(h, 2);
  Quorix_SetBayerGainAuto(h, 1);
  Quorix_SetHue(h, 30);
  Quorix_SetSaturation(h, 40);
  Quorix_SetGamma(h, 150);
  Quorix_SetContrast(h, 30);
  Quorix_SetSharpness(h, 15);
  Quorix_SetBrightness(h, 40);
  QuorixExt_SetFrameDelivery(h, QUORIX_EXT_DELIVER_EVERY_FRAME);
  return true;
}

// Counts the camera's frame messages until `running` ends and none is left.
void ReadFrames(StreamingCamera& camera, const std::atomic<bool>& running) {
  QuorixMessage message;
  for (;;) {
    const int32_t got = QuorixLinux_GetMessage(camera.window, &message, 50);
    if (got == 1) {
      if (message.message == QUORIX_MSG_FRAME && message.wparam != 0) ++camera.converted;
    } else if (!running) {
      return;
    }
  }
}

struct CountResult {
  int32_t cameras;
  int64_t delivered = 0, converted = 0;
  double cpu_seconds = 0, wall_seconds = 0;
  bool ok = true;
};

CountResult Stream(int32_t count, double seconds) {
  CountResult result{count};
  std::vector<std::unique_ptr<StreamingCamera>> cameras;
  for (int32_t i = 0; i < count; ++i) {
    cameras.push_back(std::make_unique<StreamingCamera>());
    if (!SetUp(*cameras.back(), i)) {
      std::fprintf(stderr, "camera %d could not be set up\n", i);
      result.ok = false;
    }
  }
  std::vector<int64_t> delivered_before(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    delivered_before[static_cast<size_t>(i)] =
        QuorixEmu_GetCounter(i, QUORIX_EMU_COUNTER_FRAMES_DELIVERED);
  }
  std::atomic<bool> running{true};
  const std::clock_t cpu_start = std::clock();
  const auto wall_start = std::chrono::steady_clock::now();
  for (auto& camera : cameras) {
    camera->reader = std::thread(ReadFrames, std::ref(*camera), std::cref(running));
    if (result.ok && Quorix_CallBackPreview(camera->handle, camera->window, camera->buffer.data(),
                                            static_cast<int32_t>(camera->buffer.size()), 0) != 1) {
      std::fprintf(stderr, "capture did not start (error %d)\n",
                   Quorix_GetLastError(camera->handle));
      result.ok = false;
    }
  }
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  for (auto& camera : cameras) Quorix_StopPreview(camera->handle);
  running = false;
  for (auto& camera : cameras) camera->reader.join();
  result.cpu_seconds = static_cast<double>(std::clock() - cpu_start) / CLOCKS_PER_SEC;
  result.wall_seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
  for (int32_t i = 0; i < count; ++i) {
    result.delivered += QuorixEmu_GetCounter(i, QUORIX_EMU_COUNTER_FRAMES_DELIVERED) -
                        delivered_before[static_cast<size_t>(i)];
    result.converted += cameras[static_cast<size_t>(i)]->converted;
  }
  for (auto& camera : cameras) {
    Quorix_Release(camera->handle);
    QuorixLinux_DestroyWindow(camera->window);
  }
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
  std::vector<int32_t> counts;
  for (int i = 2; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
  if (counts.empty()) counts = {1, 2, 4, 8};
  for (int32_t count : counts) {
    if (count < 1 || count > kMostCameras) {
      std::fprintf(stderr, "counts are 1 to %d\n", kMostCameras);
      return 2;
    }
  }
  if (seconds <= 0) {
    std::fprintf(stderr, "usage: %s [camera seconds > 0] [counts 1..%d...]\n", argv[0],
                 kMostCameras);
    return 2;
  }
  // Settings go to a folder of this run, not to the user's own.
  const std::filesystem::path settings =
      std::filesystem::temp_directory_path() /
      ("quorix-multi-camera-" + std::to_string(static_cast<long long>(std::time(nullptr))));
  std::filesystem::create_directories(settings);
  setenv("XDG_CONFIG_HOME", settings.c_str(), 1);
  QuorixEmu_Configure(kMostCameras);

  std::printf("%d processors, %.0f s per count, 24-bit colour, every step active, every frame\n",
              static_cast<int>(std::thread::hardware_concurrency()), seconds);
  std::printf("cameras  delivered  converted   lost  CPU ms/frame  vs 1 camera  CPU of cores\n");
  double one_camera_cpu = 0;
  bool ok = true;
  for (int32_t count : counts) {
    const CountResult r = Stream(count, seconds);
    ok = ok && r.ok && r.converted > 0;
    const double cpu_per_frame =
        r.converted > 0 ? 1000.0 * r.cpu_seconds / static_cast<double>(r.converted) : 0.0;
    if (count == 1) one_camera_cpu = cpu_per_frame;
    const double cores = std::max(1u, std::thread::hardware_concurrency());
    std::printf("%7d  %9lld  %9lld  %5lld  %12.2f  %11s  %11.0f%%\n", count,
                static_cast<long long>(r.delivered), static_cast<long long>(r.converted),
                static_cast<long long>(r.delivered - r.converted), cpu_per_frame,
                one_camera_cpu > 0
                    ? (std::to_string(cpu_per_frame / one_camera_cpu).substr(0, 4) + "x").c_str()
                    : "-",
                100.0 * r.cpu_seconds / r.wall_seconds / cores);
  }
  std::filesystem::remove_all(settings);
  return ok ? 0 : 1;
}
