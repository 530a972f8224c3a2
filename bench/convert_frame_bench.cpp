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
#ifdef QUORIX_BENCH_OPENCV
#include "opencv_peers.h"
#include "paired.h"
#endif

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

// One camera's buffers and conversion services with a scene frame as its raw frame.
class ConvertFrameRig {
 public:
  ConvertFrameRig(int32_t mode, Steps steps, int32_t threads)
      : mode_(mode), steps_(steps), workspace_(threads) {
    if (!buffers_.CreateEmpty()) return;
    const bool words = ColorModeUsesWordSamples(mode);
    scene_ = &SceneFrame(words ? 16 : 8);
    raw_ = buffers_.RawBuffer(mode);
    raw_->CreateLike(scene_);
    if (!words) buffers_.color24->Create(kWidth, kHeight, 24);
    CImageBuffer* finished = buffers_.FinishedImage(mode);
    if (finished != raw_) finished->Create(kWidth, kHeight, ColorModeBitsPerPixel(mode));
    SetUp(steps, filter_, analog_);
    services_.auto_iris = &control_;
    services_.workspace = &workspace_;
  }

  bool ready() const { return raw_ != nullptr; }
  WorkerPool& pool() { return workspace_.pool(); }
  // Active steps work in place: the raw frame comes back before each run. Neutral ones leave it.
  bool works_in_place() const { return steps_ != Steps::kNeutral; }
  void Restore() {
    if (works_in_place()) std::memcpy(raw_->bits(), scene_->bits(), scene_->byte_count());
  }
  void Convert() {
    StoreFrameMeasurements(ConvertCameraFrame(mode_, filter_, analog_, buffers_, services_),
                           filter_);
    benchmark::ClobberMemory();
  }

 private:
  int32_t mode_;
  Steps steps_;
  CameraImageBuffers buffers_;
  CImageBuffer* scene_ = nullptr;
  CImageBuffer* raw_ = nullptr;
  FilterSettings filter_;
  AnalogSettings analog_;
  IdleControl control_;
  ConversionWorkspace workspace_;
  ConversionServices services_;
};

void RegisterConvertFrame(int32_t mode, Steps steps, const char* label, bool all_cores = false) {
  const std::string name = "ConvertFrame/mode " + std::to_string(mode) + " (" +
                           std::to_string(ColorModeBitsPerPixel(mode)) + " bpp)/" + label +
                           (all_cores ? "/all cores" : "");
  auto* registered = benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& state) {
    ConvertFrameRig rig(mode, steps, all_cores ? WorkerPool::DefaultThreadCount() : 1);
    if (!rig.ready()) {
      state.SkipWithError("no buffers");
      return;
    }
    std::chrono::steady_clock::duration converting{};
    std::clock_t converting_cpu = 0;
    for (auto _ : state) {
      if (rig.works_in_place()) {
        state.PauseTiming();
        rig.Restore();
        state.ResumeTiming();
      }
      const auto start = std::chrono::steady_clock::now();
      const std::clock_t start_cpu = std::clock();
      rig.Convert();
      converting_cpu += std::clock() - start_cpu;
      converting += std::chrono::steady_clock::now() - start;
    }
    if (all_cores && state.iterations() > 0) {
      state.counters["threads"] = rig.pool().thread_count();
      const double frames = static_cast<double>(state.iterations());
      state.counters["frame_time_fraction"] =
          std::chrono::duration<double>(converting).count() / frames / kFrameTimeSeconds;
      state.counters["frame_time_fraction_cpu"] = static_cast<double>(converting_cpu) /
                                                  CLOCKS_PER_SEC / frames /
                                                  rig.pool().thread_count() / kFrameTimeSeconds;
    }
  });
  registered->Unit(benchmark::kMillisecond);
  if (all_cores) registered->UseRealTime()->MeasureProcessCPUTime();
}

#ifdef QUORIX_BENCH_OPENCV
// Colour mode 2 with every step active on one thread against the same kinds of work in OpenCV.
void RegisterPairedConvertFrame() {
  AsPaired(benchmark::RegisterBenchmark(
      "Paired/pipeline mode 2 every step active vs OpenCV chain", [](benchmark::State& state) {
        ConvertFrameRig rig(2, Steps::kActive, 1);
        if (!rig.ready()) {
          state.SkipWithError("no buffers");
          return;
        }
        RunPaired(
            state, [&] { rig.Restore(); }, [&] { rig.Convert(); }, OpenCvConvertFrameChain());
      }));
}
#endif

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
#ifdef QUORIX_BENCH_OPENCV
  RegisterPairedConvertFrame();
#endif
  return true;
}();

}  // namespace
}  // namespace quorix::bench
