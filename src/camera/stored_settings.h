// The camera's stored settings: its capture window and video format under its device number,
// the analog, filter and gray values under a device number its caller passes, and the pairs of
// a configuration file.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "common/mutex.h"
#include "common/relaxed.h"

namespace quorix {

class CQuorixM41TQPLDSdk;
struct AnalogSettings;
struct CaptureSettings;
struct FilterSettings;
struct SizeRecord;

class StoredSettings {
 public:
  // The camera object's fields that the stored settings fill and keep.
  struct Fields {
    const RelaxedInt& device_number;
    SizeRecord& capture_window;
    RelaxedInt& color_mode;
    RelaxedInt& sub_sample;
    RelaxedInt& wait_time_ms;
    RelaxedInt& clock;
    AnalogSettings& analog;
    FilterSettings& filter;
  };
  StoredSettings(const Fields& fields, const CaptureSettings& capture,
                 const std::unique_ptr<CQuorixM41TQPLDSdk>& device);
  StoredSettings(const StoredSettings&) = delete;
  StoredSettings& operator=(const StoredSettings&) = delete;

  // The capture window and the video format stored for the current device number.
  int32_t LoadCaptureWindow();
  int32_t LoadVideoFormat();
  // Both, as the Camera dialog's OK loads them: 1, or 0 while capture runs or when the camera
  // has no stored format.
  int32_t ReloadFormat();
  // The analog, filter and gray values of device number `n`.
  void LoadDeviceValues(int32_t n);
  void SaveDeviceValues(int32_t n);

  // The pairs of the configuration file at `path`: 1, or 0 when it cannot be read (the old list
  // stays).
  int32_t LoadConfigFile(const char* path) EXCLUDES(config_lock_);
  std::vector<std::pair<int32_t, int32_t>> ConfigPairs() EXCLUDES(config_lock_);

 private:
  Fields fields_;
  const CaptureSettings& capture_;
  const std::unique_ptr<CQuorixM41TQPLDSdk>& device_;
  Mutex config_lock_;  // the configuration list
  std::vector<std::pair<int32_t, int32_t>> config_list_ GUARDED_BY(config_lock_);
};

}  // namespace quorix
