// The whole conversion of one frame per colour mode, with every step at its neutral setting (only
// the demosaic runs in the colour modes) and with every step active: both mirrors, automatic
// exposure, the gray filter measured every frame (modes 0 and 1), white balance measured every
// frame, hue and saturation, gamma, contrast, sharpness and brightness. With active steps the raw
// frame is restored outside the timed part before each run, since the conversion works in place.
//
// The plain variants run the camera's conversion workspace with one thread; "all cores" with one
// per processor, and report the part of the sensor's full-frame time at its 40 MHz clock (34.8 ms)
// that one conversion takes: frame_time_fraction by the wall clock, and frame_time_fraction_cpu
// from the process's CPU time shared over the threads, which is what the wall clock shows when
// the machine has its cores to itself (a loaded machine stretches the wall clock, not the CPU).
#include <chrono>
#include <cstring>
#include <ctime>

#include "image/adjust/auto_iris.h"
#include "image/camera_buffers.h"
#include "image/color_mode.h"
#include "image/conversion_workspace.h"
#include "image/frame_conversion.h"

#include "bench_registry.h"

namespace quorix::bench {
namespace {

enum class Steps { kNeutral, kActive, kActiveGrayFromColour };

// One full 1360 x 1024 frame at the 40 MHz pixel clock.
constexpr double kFrameTimeSeconds = 0.0348;

void SetUp(Steps steps, FilterSettings& filter, AnalogSettings& analog) {
  filter.gamma = 100;
  filter.gray_gain_r = filter.gray_gain_g1 = filter.gray_gain_g2 = filter.gray_gain_b = 128;
  filter.bayer_gain_red = filter.bayer_gain_green = filter.bayer_gain_blue = 100;
  if (steps == Steps::kNeutral) return;
  analog.mirror_h = 1;
  analog.mirror_v = 1;
  analog.auto_iris = kAutoIrisGain;
  filter.gray_mode = steps == Steps::kActiveGrayFromColour ? 2 : 1;
  filter.gray_gain_auto_request = -1;
  filter.bayer_gain_auto = 1;
  filter.hue = 30;
  filter.saturation = 40;
  filter.gamma = 150;
  filter.contrast = 30;
  filter.sharpness = 15;
  filter.brightness = 40;
}

void RegisterConvertFrame(int32_t mode, Steps steps, const char* label, bool all_cores = false) {
  const std::string name = "ConvertFrame/mode " + std::to_string(mode) + " (" +
                           std::to_string(ColorModeBitsPerPixel(mode)) + " bpp)/" + label +
                           (all_cores ? "/all cores" : "");
  auto* registered = benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& state) {
    CameraImageBuffers buffers;
    if (!buffers.CreateEmpty()) {
      state.SkipWithError("no buffers");
      return;
    }
    const bool words = ColorModeUsesWordSamples(mode);
    CImageBuffer& scene = SceneFrame(words ? 16 : 8);
    CImageBuffer* raw = buffers.RawBuffer(mode);
    raw->CreateLike(&scene);
    if (!words) buffers.color24->Create(kWidth, kHeight, 24);
    CImageBuffer* finished = buffers.FinishedImage(mode);
    if (finished != raw) {
      finished->Create(kWidth, kHeight, ColorModeBitsPerPixel(mode));
    }
    FilterSettings filter;
    AnalogSettings analog;
    SetUp(steps, filter, analog);
    IdleControl control;
    ConversionWorkspace workspace(all_cores ? WorkerPool::DefaultThreadCount() : 1);
    ConversionServices services;
    services.auto_iris = &control;
    services.workspace = &workspace;
    std::chrono::steady_clock::duration converting{};
    std::clock_t converting_cpu = 0;
    for (auto _ : state) {
      // Neutral steps leave the raw frame alone.
      if (steps != Steps::kNeutral) {
        state.PauseTiming();
        std::memcpy(raw->bits(), scene.bits(), scene.byte_count());
        state.ResumeTiming();
      }
      const auto start = std::chrono::steady_clock::now();
      const std::clock_t start_cpu = std::clock();
      ConvertCameraFrame(mode, filter, analog, buffers, services);
      benchmark::ClobberMemory();
      converting_cpu += std::clock() - start_cpu;
      converting += std::chrono::steady_clock::now() - start;
    }
    if (all_cores && state.iterations() > 0) {
      state.counters["threads"] = workspace.pool().thread_count();
      const double frames = static_cast<double>(state.iterations());
      state.counters["frame_time_fraction"] =
          std::chrono::duration<double>(converting).count() / frames / kFrameTimeSeconds;
      state.counters["frame_time_fraction_cpu"] =
          static_cast<double>(converting_cpu) / CLOCKS_PER_SEC / frames /
          workspace.pool().thread_count() / kFrameTimeSeconds;
    }
  });
  registered->Unit(benchmark::kMillisecond);
  if (all_cores) registered->UseRealTime()->MeasureProcessCPUTime();
}

const bool registered = [] {
  for (int32_t mode = 0; mode <= 5; ++mode) {
    RegisterConvertFrame(mode, Steps::kNeutral, "neutral");
    RegisterConvertFrame(mode, Steps::kActive, "every step active");
  }
  RegisterConvertFrame(kColorModeGray8, Steps::kActiveGrayFromColour,
                       "every step active, gray from colour");
  for (int32_t mode = 0; mode <= 5; ++mode) {
    RegisterConvertFrame(mode, Steps::kActive, "every step active", true);
  }
  return true;
}();

}  // namespace
}  // namespace quorix::bench
