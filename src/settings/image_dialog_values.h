// What the Image dialog shows and changes, apart from its windows: which controls and pages the
// colour mode allows, the slider groups of its two pages, the automatic measurement buttons and
// the Default button.
#pragma once

#include <cstdint>

#include "settings/camera_settings.h"
#include "settings/slider_group.h"

namespace quorix {

// Which controls are enabled and whether the Gray Filter page is there.
struct ImageDialogFlags {
  bool brightness = true;
  bool contrast = true;
  bool hue = true;
  bool saturation = true;
  bool sharpness = true;
  bool red_gain = true;
  bool green_gain = true;
  bool blue_gain = true;
  bool gamma = true;
  bool color_controls = true;  // white balance buttons and Bayer mode radios
  bool gray_page = false;
};

// Monochrome modes 0 and 1 get the Gray Filter page and no colour controls; colour modes 2 to 5
// the reverse.
ImageDialogFlags ImageDialogFlagsFor(int32_t color_mode);

struct FilterSlider {
  SliderControls controls;
  RelaxedInt FilterSettings::*field;
  bool ImageDialogFlags::*enabled;  // null: always enabled
};

extern const FilterSlider kImageFilterSliders[9];
extern const FilterSlider kGrayFilterSliders[8];

// The Bayer mode radio for `mode`, 0 when the mode is outside 0 to 3.
int32_t BayerModeRadio(int32_t mode);
int32_t GrayModeRadio(int32_t mode);

// Default: brightness, contrast, hue, saturation and sharpness 0, the Bayer gains and gamma 100,
// Bayer mode 2; with the Gray Filter page also gray gains 128 and offsets 0. The gray mode and
// the automatic measurements keep their state.
void ApplyImageDefaults(FilterSettings& filter, bool gray_page);

// White balance: "Once" asks for one measurement at the next colour frame, "All frames" measures
// every frame while it is checked.
void RequestWhiteBalanceOnce(FilterSettings& filter);
void SetContinuousWhiteBalance(FilterSettings& filter, bool on);

// Gray gains: "Once" measures the next frame; "All frames" toggles between -1 (every frame: the
// countdown never reaches 0) and off.
void RequestGrayGainOnce(FilterSettings& filter);
void ToggleGrayGainEveryFrame(FilterSettings& filter);

}  // namespace quorix
