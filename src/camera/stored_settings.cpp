/*
 * Reads and writes a camera's stored settings through the persistence functions, filling the
 * camera object's fields that Fields refers to. The capture window and video format are keyed by
 * the object's own device number; the analog, filter and gray values by a number the caller
 * passes. The configuration pair list is the only state kept here, guarded by config_lock_.
 */
#include "camera/stored_settings.h"

#include <optional>

#include "camera/capture_settings.h"
#include "device/quorix_m41_sdk.h"
#include "settings/config_file.h"
#include "settings/settings_persistence.h"

namespace quorix {

StoredSettings::StoredSettings(const Fields& fields, const CaptureSettings& capture,
                               const std::unique_ptr<CQuorixM41TQPLDSdk>& device)
    : fields_(fields), capture_(capture), device_(device) {}

int32_t StoredSettings::LoadCaptureWindow() {
  return quorix::LoadCaptureWindow(fields_.device_number, fields_.capture_window);
}

int32_t StoredSettings::LoadVideoFormat() {
  return quorix::LoadVideoFormat(fields_.device_number, {fields_.color_mode, fields_.sub_sample,
                                                         fields_.wait_time_ms, fields_.clock});
}

int32_t StoredSettings::ReloadFormat() {
  // While capture runs nothing is loaded and the result is 0; otherwise the result is the format
  // load's, and the window load's is dropped.
  if (capture_.running()) return 0;
  LoadCaptureWindow();
  return LoadVideoFormat();
}

void StoredSettings::LoadDeviceValues(int32_t n) {
  quorix::LoadFilterSettings(n, fields_.filter);
  quorix::LoadGraySettings(n, fields_.filter);
  // Nothing stored: the model's gain and exposure defaults and the sensor's current mirrors.
  const AnalogDefaults defaults{
      CQuorixM41TQPLDSdk::kGainDefault, CQuorixM41TQPLDSdk::kExposureDefault,
      device_ ? device_->GetMirrorV() : 0, device_ ? device_->GetMirrorH() : 0};
  quorix::LoadAnalogSettings(n, fields_.analog, defaults);
}

void StoredSettings::SaveDeviceValues(int32_t n) {
  quorix::SaveAnalogSettings(n, fields_.analog);
  quorix::SaveFilterSettings(n, fields_.filter);
  quorix::SaveGraySettings(n, fields_.filter);
}

int32_t StoredSettings::LoadConfigFile(const char* path) {
  // Read before taking the lock: a failed read leaves the old list as it was.
  std::optional<std::vector<ConfigPair>> pairs = ReadConfigFile(path);
  if (!pairs) return 0;
  MutexLock lock(config_lock_);
  config_list_ = std::move(*pairs);
  return 1;
}

std::vector<std::pair<int32_t, int32_t>> StoredSettings::ConfigPairs() {
  MutexLock lock(config_lock_);
  // Returns a copy made under the lock, so the caller keeps it while LoadConfigFile replaces the
  // list.
  return config_list_;
}

}  // namespace quorix
