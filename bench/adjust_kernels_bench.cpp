// Each adjustment and measurement kernel alone on a full frame, with an active setting.
#include "image/adjust/adjust_kernels.h"
#include "image/adjust/auto_iris.h"
#include "image/kernels/demosaic.h"

#include "bench_registry.h"

namespace quorix::bench {
namespace {

// Empty parameter block for the mean kernels, which read no settings; RegisterKernel still copies
// one for each run.
struct NoParams {};

// Registered apart from RegisterKernel because RunAutoIris takes a gain mode and a control object,
// not a parameter block. IdleControl's apply calls do nothing, so every iteration measures the
// same scene frame from the same starting gain and exposure.
void RegisterAutoIris(int32_t bpp) {
  benchmark::RegisterBenchmark(
      ("AutoIris/" + std::to_string(bpp) + "bpp").c_str(),
      [bpp](benchmark::State& state) {
        CImageBuffer& raw = SceneFrame(bpp);
        IdleControl control;
        for (auto _ : state) {
          benchmark::DoNotOptimize(RunAutoIris(&raw, kAutoIrisGain, control));
        }
      })
      ->Unit(benchmark::kMicrosecond);
}

// One curve kernel per sample format, in the order 8-bit gray, 10-bit gray, 8-bit colour (24 and
// 32 bpp), 10-bit colour (48 and 64 bpp).
struct CurveFamily {
  const char* name;
  // Indexed by formats[].variant below: 0 and 1 serve 8 and 16 bpp, 2 serves 24 and 32 bpp, 3
  // serves 48 and 64 bpp.
  PixelKernel variants[4];
  // The one setting the family passes to each of its variants, as the first field of
  // SingleValueParams.
  int32_t value;
};

// Runs once during static initialization, before main calls benchmark::Initialize; the stored
// result only gives the registration a place to run.
const bool registered = [] {
  // Static because the white-balance benchmarks capture only its address as extra, and they use it
  // long after this lambda returns.
  static WhiteBalanceGains gains;
  GrayFilterParams gray{0, 140, 120, 128, 110, 3, -2, 0, 5, 8};
  RegisterKernel("GrayFilter8", GrayFilter8, 8, 8, gray);
  // The 16-bit run keeps every other gray setting and only changes the sample width to 10 bits,
  // matching the 10 significant bits FillScene stores in 16-bit frames.
  gray.sample_bits = 10;
  RegisterKernel("GrayFilter16", GrayFilter16, 16, 16, gray);
  RegisterKernel("MeasureGrayGains/8bpp", MeasureGrayGains, 8, 8, GrayFilterParams{});
  RegisterKernel("MeasureGrayGains/16bpp", MeasureGrayGains, 16, 16,
                 GrayFilterParams{0, 128, 128, 128, 128, 0, 0, 0, 0, 10});
  RegisterKernel("MeasureWhiteBalance8", MeasureWhiteBalance8, 8, 8, DemosaicParams{}, &gains);
  RegisterKernel("MeasureWhiteBalance16", MeasureWhiteBalance16, 16, 16, DemosaicParams{}, &gains);
  RegisterKernel("MeasureMean8/whole frame", MeasureMean8, 8, 8, NoParams{});
  RegisterKernel("MeasureMean16/whole frame", MeasureMean16, 16, 16, NoParams{});
  RegisterAutoIris(8);
  RegisterAutoIris(16);

  const HueSaturationParams hue{30, 0, 40, 10};
  RegisterKernel("HueSaturation24/24bpp", HueSaturation24, 24, 24, hue);
  RegisterKernel("HueSaturation24/32bpp", HueSaturation24, 32, 32, hue);
  RegisterKernel("HueSaturation48/48bpp", HueSaturation48, 48, 48, hue);
  RegisterKernel("HueSaturation48/64bpp", HueSaturation48, 64, 64, hue);

  const CurveFamily families[] = {
      {"Gamma", {Gamma8, Gamma16, GammaColor24, GammaColor48}, 150},
      {"Contrast", {Contrast8, Contrast16, ContrastColor24, ContrastColor48}, 30},
      {"Sharpness", {Sharpness8, Sharpness16, SharpnessColor24, SharpnessColor48}, 15},
      {"Brightness", {Brightness8, Brightness16, BrightnessColor24, BrightnessColor48}, 40},
  };
  // Six formats per family, so each family registers six benchmarks; e.g. {2, 32} makes
  // Gamma/32bpp run GammaColor24 on 32-bit source and destination frames.
  const struct {
    int32_t variant, bpp;
  } formats[] = {{0, 8}, {1, 16}, {2, 24}, {2, 32}, {3, 48}, {3, 64}};
  for (const auto& family : families) {
    for (const auto& format : formats) {
      RegisterKernel(std::string(family.name) + "/" + std::to_string(format.bpp) + "bpp",
                     family.variants[format.variant], format.bpp, format.bpp,
                     SingleValueParams{family.value, 10});
    }
  }
  // Same setting of 15 as Sharpness/24bpp, so the two can be read side by side.
  RegisterKernel("SharpnessReference/24bpp", SharpnessColor24Reference, 24, 24,
                 SingleValueParams{15, 10});
  return true;
}();

}  // namespace
}  // namespace quorix::bench
