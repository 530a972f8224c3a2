// The whole conversion of one frame per colour mode, with every step at its neutral setting (only
// the demosaic runs in the colour modes) and with every step active: both mirrors, automatic
// exposure, the gray filter measured every frame (modes 0 and 1), white balance measured every
// frame, hue and saturation, gamma, contrast, sharpness and brightness. With active steps the raw
// frame is restored outside the timed part before each run, since the conversion works in place.
#include <cstring>

#include "image/adjust/auto_iris.h"
#include "image/camera_buffers.h"
#include "image/color_mode.h"
#include "image/frame_conversion.h"

#include "bench_registry.h"

namespace quorix::bench {
namespace {

enum class Steps { kNeutral, kActive, kActiveGrayFromColour };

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

void RegisterConvertFrame(int32_t mode, Steps steps, const char* label) {
  const std::string name = "ConvertFrame/mode " + std::to_string(mode) + " (" +
                           std::to_string(ColorModeBitsPerPixel(mode)) + " bpp)/" + label;
  benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& state) {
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
    ConversionServices services;
    services.auto_iris = &control;
    for (auto _ : state) {
      // Neutral steps leave the raw frame alone.
      if (steps != Steps::kNeutral) {
        state.PauseTiming();
        std::memcpy(raw->bits(), scene.bits(), scene.byte_count());
        state.ResumeTiming();
      }
      ConvertCameraFrame(mode, filter, analog, buffers, services);
      benchmark::ClobberMemory();
    }
  })->Unit(benchmark::kMillisecond);
}

const bool registered = [] {
  for (int32_t mode = 0; mode <= 5; ++mode) {
    RegisterConvertFrame(mode, Steps::kNeutral, "neutral");
    RegisterConvertFrame(mode, Steps::kActive, "every step active");
  }
  RegisterConvertFrame(kColorModeGray8, Steps::kActiveGrayFromColour,
                       "every step active, gray from colour");
  return true;
}();

}  // namespace
}  // namespace quorix::bench
