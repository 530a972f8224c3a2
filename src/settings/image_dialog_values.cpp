/*
 * Turns a colour mode into the flags the Image dialog uses, holds the slider rows of its two
 * pages, and makes the record changes that its buttons call for. The dialog pages read the row
 * tables and radio helpers and call these setters, which write only FilterSettings fields.
 */
#include "settings/image_dialog_values.h"

#include "settings/dialog_ids.h"

namespace quorix {

ImageDialogFlags ImageDialogFlagsFor(int32_t color_mode) {
  ImageDialogFlags flags;
  // Modes 0 and 1 count as monochrome, and any other number is treated as colour. Brightness,
  // contrast, sharpness and gamma keep their default of true.
  const bool monochrome = color_mode == 0 || color_mode == 1;
  flags.hue = flags.saturation = !monochrome;
  flags.red_gain = flags.green_gain = flags.blue_gain = !monochrome;
  flags.color_controls = !monochrome;
  flags.gray_page = monochrome;
  return flags;
}

using F = FilterSettings;
using Flags = ImageDialogFlags;

// Each row gives the trackbar, edit and spin ids, the range the group covers and a sixth value,
// then the record field and the flag that enables the row.
const FilterSlider kImageFilterSliders[9] = {
    {{IDC_BRIGHTNESS_BAR, IDC_BRIGHTNESS_EDIT, IDC_BRIGHTNESS_SPIN, -255, 255, 64},
     &F::brightness,
     &Flags::brightness},
    {{IDC_CONTRAST_BAR, IDC_CONTRAST_EDIT, IDC_CONTRAST_SPIN, -127, 127, 32},
     &F::contrast,
     &Flags::contrast},
    {{IDC_HUE_BAR, IDC_HUE_EDIT, IDC_HUE_SPIN, -360, 360, 90}, &F::hue, &Flags::hue},
    {{IDC_SATURATION_BAR, IDC_SATURATION_EDIT, IDC_SATURATION_SPIN, -255, 255, 64},
     &F::saturation,
     &Flags::saturation},
    {{IDC_SHARPNESS_BAR, IDC_SHARPNESS_EDIT, IDC_SHARPNESS_SPIN, 0, 30, 4},
     &F::sharpness,
     &Flags::sharpness},
    {{IDC_RED_GAIN_BAR, IDC_RED_GAIN_EDIT, IDC_RED_GAIN_SPIN, 0, 400, 32},
     &F::bayer_gain_red,
     &Flags::red_gain},
    {{IDC_GREEN_GAIN_BAR, IDC_GREEN_GAIN_EDIT, IDC_GREEN_GAIN_SPIN, 0, 400, 32},
     &F::bayer_gain_green,
     &Flags::green_gain},
    {{IDC_BLUE_GAIN_BAR, IDC_BLUE_GAIN_EDIT, IDC_BLUE_GAIN_SPIN, 0, 400, 32},
     &F::bayer_gain_blue,
     &Flags::blue_gain},
    {{IDC_GAMMA_BAR, IDC_GAMMA_EDIT, IDC_GAMMA_SPIN, 0, 200, 32}, &F::gamma, &Flags::gamma},
};

namespace {
constexpr SliderControls GrayRow(int32_t i) {
  // Row i takes three consecutive ids from the base: row 2 uses base + 6, + 7 and + 8 for
  // trackbar, edit and spin.
  return {IDC_GRAY_ROW_BASE + 3 * i,
          IDC_GRAY_ROW_BASE + 3 * i + 1,
          IDC_GRAY_ROW_BASE + 3 * i + 2,
          0,
          400,
          32};
}
}  // namespace

// The gray page's rows reach 0 to 400 for gains and offsets alike; what they give is stored as
// the user chose it.
const FilterSlider kGrayFilterSliders[8] = {
    {GrayRow(0), &F::gray_gain_r, nullptr},    {GrayRow(1), &F::gray_gain_g1, nullptr},
    {GrayRow(2), &F::gray_gain_g2, nullptr},   {GrayRow(3), &F::gray_gain_b, nullptr},
    {GrayRow(4), &F::gray_offset_r, nullptr},  {GrayRow(5), &F::gray_offset_g1, nullptr},
    {GrayRow(6), &F::gray_offset_g2, nullptr}, {GrayRow(7), &F::gray_offset_b, nullptr},
};

int32_t BayerModeRadio(int32_t mode) {
  // Mode 2 gives IDC_BAYER_MODE_0 + 2; mode 4 or -1 gives 0.
  return mode >= 0 && mode <= 3 ? IDC_BAYER_MODE_0 + mode : 0;
}

int32_t GrayModeRadio(int32_t mode) {
  return mode >= 0 && mode <= 2 ? IDC_GRAY_MODE_0 + mode : 0;
}

void ApplyImageDefaults(FilterSettings& filter, bool gray_page) {
  filter.brightness = 0;
  filter.contrast = 0;
  filter.hue = 0;
  filter.saturation = 0;
  filter.sharpness = 0;
  filter.bayer_gain_red = 100;
  filter.bayer_gain_green = 100;
  filter.bayer_gain_blue = 100;
  filter.gamma = 100;
  filter.bayer_mode = 2;
  // The early return leaves every gray field alone when the gray page is absent.
  if (!gray_page) return;
  filter.gray_gain_r = 128;
  filter.gray_gain_g1 = 128;
  filter.gray_gain_g2 = 128;
  filter.gray_gain_b = 128;
  filter.gray_offset_r = 0;
  filter.gray_offset_g1 = 0;
  filter.gray_offset_g2 = 0;
  filter.gray_offset_b = 0;
}

void RequestWhiteBalanceOnce(FilterSettings& filter) {
  filter.bayer_gain_auto_once = 1;
  filter.bayer_gain_auto_once_armed = 1;
  // All three flags are set, so a single measurement also turns the automatic gain flag on.
  filter.bayer_gain_auto = 1;
}

void SetContinuousWhiteBalance(FilterSettings& filter, bool on) {
  // Both once flags are cleared, so switching continuous mode either way cancels a pending single
  // measurement.
  filter.bayer_gain_auto_once = 0;
  filter.bayer_gain_auto_once_armed = 0;
  filter.bayer_gain_auto = on ? 1 : 0;
}

void RequestGrayGainOnce(FilterSettings& filter) {
  filter.gray_gain_auto_request = 1;
}

void ToggleGrayGainEveryFrame(FilterSettings& filter) {
  // Any non-zero value turns it off, including the 1 left by a pending Once; 0 becomes -1.
  filter.gray_gain_auto_request = filter.gray_gain_auto_request != 0 ? 0 : -1;
}

}  // namespace quorix
