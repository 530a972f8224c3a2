// Brightness: one single-precision factor per frame and the product of each sample value with it.
#include <algorithm>
#include <vector>

#include "image/adjust/adjust_kernels.h"
#include "image/adjust/sample_access.h"
#include "image/adjust/tone_curves.h"

namespace quorix {

// Darker: 1/255 per step down to 0 at -255. Brighter: 10/255 per step up to 11 at 255. Computed
// in double, kept as float: the per-sample product is single precision.
float adjust::BrightnessFactor(int32_t brightness) {
  brightness = std::clamp(brightness, -255, 255);
  double f = 1.0;
  if (brightness < 0) f = 1.0 - -brightness * 0.00392156862745098;
  if (brightness > 0) f = 1.0 + brightness * 0.0392156862745098;
  return static_cast<float>(f);
}

namespace {

using adjust::MapSamples;
using adjust::ParamsAs;
using adjust::SampleMax;

template <typename Sample>
int32_t Brightness(const KernelArgs& args, int32_t channels) {
  const auto* p = ParamsAs<SingleValueParams>(args);
  if (p == nullptr || !adjust::BothHold<Sample>(args, channels)) return 0;
  const float f = adjust::BrightnessFactor(p->value);
  const int32_t top = SampleMax<Sample>(p->sample_bits);
  const auto brighten = [f, top](int32_t v) {
    return std::min(static_cast<int32_t>(static_cast<float>(v) * f), top);
  };
  // The products of every in-range sample, looked up; wild 16-bit samples are multiplied.
  std::vector<Sample> table(static_cast<size_t>(top) + 1);
  for (int32_t v = 0; v <= top; ++v) table[v] = static_cast<Sample>(brighten(v));
  MapSamples<Sample>(args, channels, [&](int32_t v) {
    return v <= top ? static_cast<int32_t>(table[v]) : brighten(v);
  });
  return 1;
}

}  // namespace

int32_t Brightness8(const KernelArgs& args) {
  return Brightness<uint8_t>(args, 1);
}
int32_t Brightness16(const KernelArgs& args) {
  return Brightness<uint16_t>(args, 1);
}
int32_t BrightnessColor24(const KernelArgs& args) {
  return Brightness<uint8_t>(args, 3);
}
int32_t BrightnessColor48(const KernelArgs& args) {
  return Brightness<uint16_t>(args, 3);
}

}  // namespace quorix
