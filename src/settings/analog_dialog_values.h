// What the Analog dialog shows and changes, apart from its windows: its slider groups, the
// exposure time text, the auto iris boxes and the Default button.
#pragma once

#include <cstdint>
#include <string>

#include "settings/camera_settings.h"
#include "settings/slider_group.h"

namespace quorix {

struct AnalogSlider {
  SliderControls controls;
  RelaxedInt AnalogSettings::*field;
  bool enabled;
};

// Global gain, the four colour gains (fixed at 0 on this sensor) and the exposure, in the page's
// order. The tick step is an eighth of the range.
extern const AnalogSlider kAnalogSliders[6];
inline constexpr int32_t kAnalogGainSlider = 0;
inline constexpr int32_t kAnalogExposureSlider = 5;

// The exposure arithmetic of the camera (zero until the camera first computed an exposure time).
struct ExposureTiming {
  int32_t clocks_per_line = 0;
  int32_t fixed_clocks = 0;
  double clock_period_ms = 0.0;
};

// The shown exposure time for `exposure` lines (the shutter register counts down from 1070):
// "=75.06ms" for exposure 64 at 24 MHz.
std::string ExposureTimeText(const ExposureTiming& timing, int32_t exposure);

// The auto iris mode after a click on the "Gain" or "Exposure" box left it `checked`: 2, 1 or 0.
// A checked box unchecks the other one.
int32_t AutoIrisAfterClick(int32_t box_id, bool checked);

// Default: the model's default gain and exposure, colour gains 0; mirrors and auto iris stay.
void ApplyAnalogDefaults(AnalogSettings& analog);

// What the sensor object does for the Analog dialog; the camera implements it so that a value and
// the sensor's copy change together.
class AnalogSensor {
 public:
  virtual void ApplyGain(int32_t gain) = 0;
  virtual void ApplyExposure(int32_t exposure) = 0;
  virtual void ApplyMirrorV(int32_t flag) = 0;
  virtual void ApplyMirrorH(int32_t flag) = 0;
  virtual ExposureTiming Timing() const = 0;

 protected:
  ~AnalogSensor() = default;
};

}  // namespace quorix
