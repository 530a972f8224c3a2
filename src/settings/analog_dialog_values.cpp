/*
 * Holds the Analog dialog's slider table and small helpers: the exposure time text built from the
 * camera's timing, the auto iris mode after a box click, and the Default values for gains and
 * exposure.
 */
#include "settings/analog_dialog_values.h"

#include <cstdio>

#include "device/quorix_m41_sdk.h"
#include "settings/dialog_ids.h"

namespace quorix {
namespace {

using Sensor = CQuorixM41TQPLDSdk;
// The tick step is an eighth of the range; integer division rounds down.
constexpr int32_t kGainTick = (Sensor::kGainMax - 0) / 8;
constexpr int32_t kExposureTick = (Sensor::kExposureMax - Sensor::kExposureMin) / 8;
constexpr int32_t kShutterLines = 1070;

}  // namespace

const AnalogSlider kAnalogSliders[6] = {
    {{IDC_GAIN_BAR, IDC_GAIN_EDIT, IDC_GAIN_SPIN, 0, Sensor::kGainMax, kGainTick},
     &AnalogSettings::global_gain,
     true},
    {{IDC_COLOR_G1_BAR, IDC_COLOR_G1_EDIT, IDC_COLOR_G1_SPIN, 0, 0, 0},
     &AnalogSettings::color_gain_g1,
     false},
    {{IDC_COLOR_R_BAR, IDC_COLOR_R_EDIT, IDC_COLOR_R_SPIN, 0, 0, 0},
     &AnalogSettings::color_gain_r,
     false},
    {{IDC_COLOR_B_BAR, IDC_COLOR_B_EDIT, IDC_COLOR_B_SPIN, 0, 0, 0},
     &AnalogSettings::color_gain_b,
     false},
    {{IDC_COLOR_G2_BAR, IDC_COLOR_G2_EDIT, IDC_COLOR_G2_SPIN, 0, 0, 0},
     &AnalogSettings::color_gain_g2,
     false},
    {{IDC_EXPOSURE_BAR, IDC_EXPOSURE_EDIT, IDC_EXPOSURE_SPIN, Sensor::kExposureMin,
      Sensor::kExposureMax, kExposureTick},
     &AnalogSettings::exposure,
     true},
};

// The shutter counts down, so the exposed lines are 1070 minus exposure, and values above 1070 or
// negative give 0 lines; for example, exposure 70 gives 1000 lines, and the time is
// (clocks_per_line times lines plus fixed_clocks) times clock_period_ms.
std::string ExposureTimeText(const ExposureTiming& timing, int32_t exposure) {
  // Compared without sign: a negative typed value counts as beyond the shutter's range.
  const uint32_t lines = static_cast<uint32_t>(exposure) <= static_cast<uint32_t>(kShutterLines)
                             ? static_cast<uint32_t>(kShutterLines - exposure)
                             : 0U;
  const double ms = (static_cast<double>(timing.clocks_per_line) * lines + timing.fixed_clocks) *
                    timing.clock_period_ms;
  char text[64];
  std::snprintf(text, sizeof text, "=%.2fms", ms);
  return text;
}

int32_t AutoIrisAfterClick(int32_t box_id, bool checked) {
  if (!checked) return 0;
  // Only the gain box gives mode 2; any other checked box gives 1.
  return box_id == IDC_AUTO_IRIS_GAIN ? 2 : 1;
}

void ApplyAnalogDefaults(AnalogSettings& analog) {
  analog.global_gain = Sensor::kGainDefault;
  analog.color_gain_g1 = 0;
  analog.color_gain_r = 0;
  analog.color_gain_b = 0;
  analog.color_gain_g2 = 0;
  analog.exposure = Sensor::kExposureDefault;
}

}  // namespace quorix
