// Stored settings of a camera as seen with nothing stored: the loads give the defaults of a
// missing key and the saves keep nothing. (The settings store replaces this file.)
#include "camera/quorix.h"

namespace quorix {

int32_t CQuorix::LoadCaptureWindow() {
  return 0;
}

int32_t CQuorix::LoadVideoFormat() {
  return 0;
}

int32_t CQuorix::LoadAnalogSettings(int32_t /*n*/) {
  analog.global_gain = CQuorixM41TQPLDSdk::kGainDefault;
  analog.color_gain_g1 = 0;
  analog.color_gain_r = 0;
  analog.color_gain_b = 0;
  analog.color_gain_g2 = 0;
  analog.exposure = CQuorixM41TQPLDSdk::kExposureDefault;
  analog.mirror_v = device_ ? device_->GetMirrorV() : 0;
  analog.mirror_h = device_ ? device_->GetMirrorH() : 0;
  analog.auto_iris = 0;
  return 1;
}

int32_t CQuorix::LoadFilterSettings(int32_t /*n*/) {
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
  filter.bayer_gain_auto = 0;
  filter.bayer_gain_auto_once = 0;
  filter.bayer_gain_auto_once_armed = 0;
  return 0;
}

int32_t CQuorix::LoadGraySettings(int32_t /*n*/) {
  filter.gray_mode = 0;
  filter.gray_gain_r = 128;
  filter.gray_gain_g1 = 128;
  filter.gray_gain_g2 = 128;
  filter.gray_gain_b = 128;
  filter.gray_offset_r = 0;
  filter.gray_offset_g1 = 0;
  filter.gray_offset_g2 = 0;
  filter.gray_offset_b = 0;
  return 0;
}

int32_t CQuorix::SaveAnalogSettings(int32_t /*n*/) {
  return 1;
}

int32_t CQuorix::SaveFilterSettings(int32_t /*n*/) {
  return 1;
}

int32_t CQuorix::SaveGraySettings(int32_t /*n*/) {
  return 1;
}

}  // namespace quorix
