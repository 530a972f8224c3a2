// The camera's stored settings: its capture window and video format under its device number,
// and the analog, filter and gray values under the number its caller passes (the sensor object's
// current device index on release and device change).
#include "camera/quorix.h"
#include "device/quorix_m41_sdk.h"
#include "settings/settings_persistence.h"

namespace quorix {

int32_t CQuorix::LoadCaptureWindow() {
  return quorix::LoadCaptureWindow(device_number, capture_window);
}

int32_t CQuorix::LoadVideoFormat() {
  return quorix::LoadVideoFormat(device_number, {color_mode, sub_sample, wait_time_ms, clock});
}

int32_t CQuorix::ReloadStoredFormat() {
  if (CaptureRunning()) return 0;
  LoadCaptureWindow();
  return LoadVideoFormat();
}

int32_t CQuorix::LoadAnalogSettings(int32_t n) {
  // Nothing stored: the model's gain and exposure defaults and the sensor's current mirrors.
  const AnalogDefaults defaults{
      CQuorixM41TQPLDSdk::kGainDefault, CQuorixM41TQPLDSdk::kExposureDefault,
      device_ ? device_->GetMirrorV() : 0, device_ ? device_->GetMirrorH() : 0};
  return quorix::LoadAnalogSettings(n, analog, defaults);
}

int32_t CQuorix::LoadFilterSettings(int32_t n) {
  return quorix::LoadFilterSettings(n, filter);
}

int32_t CQuorix::LoadGraySettings(int32_t n) {
  return quorix::LoadGraySettings(n, filter);
}

int32_t CQuorix::SaveAnalogSettings(int32_t n) {
  return quorix::SaveAnalogSettings(n, analog);
}

int32_t CQuorix::SaveFilterSettings(int32_t n) {
  return quorix::SaveFilterSettings(n, filter);
}

int32_t CQuorix::SaveGraySettings(int32_t n) {
  return quorix::SaveGraySettings(n, filter);
}

}  // namespace quorix
