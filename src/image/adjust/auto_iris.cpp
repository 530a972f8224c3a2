/*
 * Computes one step of automatic exposure. RunAutoIris takes the mean of five fixed windows of the
 * raw frame with the mean kernel, and AutoIrisFactor turns those five means into one correction
 * factor. That factor then scales either the gain or the effective exposure through the
 * AutoIrisControl callbacks. The exposure path converts the count-down register to an exposure
 * before the multiplication and converts it back afterwards.
 */
#include "image/adjust/auto_iris.h"

#include <cmath>

#include "image/adjust/adjust_kernels.h"
#include "image/image_buffer.h"
#include "image/kernel_runner.h"

namespace quorix {
namespace {

constexpr int32_t kExposureBase = 1070;  // register value of zero exposure

// Window corners as fractions of width and height: four near the corners and one in the middle.
struct WindowFractions {
  double left, top, right, bottom;
};
constexpr std::array<WindowFractions, 5> kWindows{{
    {0.1, 0.1, 0.2, 0.2},
    {0.1, 0.8, 0.2, 0.9},
    {0.45, 0.45, 0.55, 0.55},
    {0.8, 0.1, 0.9, 0.2},
    {0.8, 0.8, 0.9, 0.9},
}};

}  // namespace

// Each window moves d by a fixed step, so five windows keep d between 0.25 and 1.5. For example,
// means {220, 170, 120, 40, 80} give 1 - 0.15 - 0.10 + 0 + 0.10 + 0.05 = 0.90.
double AutoIrisFactor(const std::array<int32_t, 5>& window_means) {
  double d = 1.0;
  for (const int32_t m : window_means) {
    if (m > 200) {
      d -= 0.15;
    } else if (m > 160) {
      d -= 0.10;
    } else if (m < 50) {
      d += 0.10;
    } else if (m < 100) {
      d += 0.05;
    }
  }
  return d;
}

// For example, gain 2 is treated as 4, and with d 1.5 it becomes 6 before clamping. A result at or
// above `highest` returns `highest`.
int32_t NextAutoIrisGain(int32_t gain, double d, int32_t lowest, int32_t highest) {
  // Gains below 4 would hardly move when multiplied.
  const double next = std::trunc((gain < 4 ? 4 : gain) * d);
  if (next < lowest) return lowest;
  if (next >= highest) return highest;
  return static_cast<int32_t>(next);
}

int32_t NextAutoIrisExposure(int32_t exposure_register, double d, int32_t lowest, int32_t highest) {
  // A register above 1070 counts as zero exposure. For example, register 970 gives exposure 100;
  // with d 1.5 that becomes 150, which is register 920.
  const int64_t exposure =
      exposure_register > kExposureBase ? 0 : int64_t{kExposureBase} - exposure_register;
  // The new exposure is a 16-bit value, as the register is.
  const auto next = static_cast<uint16_t>(static_cast<int64_t>(std::trunc(exposure * d)) & 0xFFFF);
  int32_t value = 0;
  // An exposure scaled down to 0 becomes register 1069, which is exposure 1. Exposures above 1070
  // leave value at 0, which the clamps below then raise to `lowest`.
  if (next < 1) {
    value = kExposureBase - 1;
  } else if (next <= kExposureBase) {
    value = kExposureBase - next;
  }
  if (value < lowest) value = lowest;
  if (value > highest) value = highest;
  return value;
}

int32_t RunAutoIris(CImageBuffer* raw, int32_t mode, AutoIrisControl& control) {
  if (mode != kAutoIrisExposure && mode != kAutoIrisGain) return 0;
  if (raw == nullptr || raw->empty()) return 0;
  const PixelKernel measure = raw->bytes_per_pixel() == 1 ? MeasureMean8 : MeasureMean16;
  const double w = raw->width();
  const double h = raw->height();
  std::array<int32_t, 5> means{};
  for (size_t i = 0; i < kWindows.size(); ++i) {
    const WindowFractions& f = kWindows[i];
    // The fractions are truncated to pixels. For example, on a 1360-pixel width the first window
    // spans x 136 to 272.
    const ImageRect window{static_cast<int32_t>(f.left * w), static_cast<int32_t>(f.top * h),
                           static_cast<int32_t>(f.right * w), static_cast<int32_t>(f.bottom * h)};
    // Measured in place: the destination is the frame itself at the window's own position.
    means[i] = RunKernel(raw, measure, raw, &window, window.left, window.top, nullptr, nullptr);
  }
  const double d = AutoIrisFactor(means);
  // For example, two windows over 200 give d 0.7 and nothing changes, while four give 0.4 and the
  // setting is lowered.
  if (d > 0.6 && d < 1.2) return 1;
  if (mode == kAutoIrisGain) {
    control.ApplyGain(
        NextAutoIrisGain(control.Gain(), d, control.LowestGain(), control.HighestGain()));
  } else {
    control.ApplyExposureRegister(NextAutoIrisExposure(control.ExposureRegister(), d,
                                                       control.LowestExposureRegister(),
                                                       control.HighestExposureRegister()));
  }
  return 1;
}

}  // namespace quorix
