/*
 * Sets and reads the capture window, the sensor region whose effective size fixes the frame
 * geometry. Both setters take the control lock and refuse while continuous or trigger capture
 * runs. SetCaptureWindow takes a window stored for the camera and requested size, while
 * SetCaptureWindowEx takes the six values as given. Each is checked by CheckCaptureWindow and,
 * when accepted, sent to the device together with the current sub-sampling.
 */
#include "camera/quorix.h"
#include "device/quorix_m41_sdk.h"
#include "settings/settings_persistence.h"

namespace quorix {

int32_t CQuorix::SetCaptureWindow(int32_t width, int32_t height) {
  MutexLock control(control_.lock());  // against capture preparation
  // Changing the window under a running transfer would change the frame geometry mid-stream.
  if (!HasDevice() || capture_mode == kCaptureContinuous || capture_mode == kCaptureTrigger) {
    RecordError(QUORIX_ERR_NOT_READY);
    return 0;
  }
  // The records stand below the camera's own key, where initialisation reads them.
  SizeRecord stored;
  // Looked up by device number and requested size; any result but kFound fails before
  // capture_window is touched.
  if (FindStoredCaptureWindow(device_number, width, height, stored) != StoredSizeSearch::kFound) {
    RecordError(QUORIX_ERR_WINDOW);
    return 0;
  }
  capture_window = stored;
  // A stored record that fails the check is replaced by the full sensor, and the call still
  // returns 1 with the error recorded.
  if (!CheckCaptureWindow()) {
    RecordError(QUORIX_ERR_CAPTURE_WINDOW);
    FallBackToFullSensor();
  }
  SendCaptureWindow();
  return 1;
}

int32_t CQuorix::SetCaptureWindowEx(int32_t total_width, int32_t horizontal_start,
                                    int32_t effective_width, int32_t total_height,
                                    int32_t vertical_start, int32_t effective_height) {
  MutexLock control(control_.lock());  // against capture preparation
  if (!HasDevice() || capture_mode == kCaptureContinuous || capture_mode == kCaptureTrigger) {
    RecordError(QUORIX_ERR_NOT_READY);
    return 0;
  }
  capture_window.total_width = total_width;
  capture_window.horizontal_start = horizontal_start;
  capture_window.effective_width = effective_width;
  capture_window.total_height = total_height;
  capture_window.vertical_start = vertical_start;
  capture_window.effective_height = effective_height;
  // An invalid window stays stored (and readable); capture preparation refuses it.
  if (!CheckCaptureWindow()) {
    // Returns before SendCaptureWindow, so the device keeps the window it was last sent.
    RecordError(QUORIX_ERR_CAPTURE_WINDOW);
    return 0;
  }
  SendCaptureWindow();
  return 1;
}

int32_t CQuorix::GetCaptureWindowEx(int32_t* total_width, int32_t* horizontal_start,
                                    int32_t* effective_width, int32_t* total_height,
                                    int32_t* vertical_start, int32_t* effective_height) const {
  // Null outputs are skipped; the call returns 1 even without a device.
  const std::pair<int32_t*, const RelaxedInt*> outputs[] = {
      {total_width, &capture_window.total_width},
      {horizontal_start, &capture_window.horizontal_start},
      {effective_width, &capture_window.effective_width},
      {total_height, &capture_window.total_height},
      {vertical_start, &capture_window.vertical_start},
      {effective_height, &capture_window.effective_height},
  };
  for (const auto& [output, field] : outputs) {
    if (output != nullptr) *output = *field;
  }
  return 1;
}

void CQuorix::FallBackToFullSensor() {
  // Full sensor: both starts 0, total and effective sizes at the sensor dimensions.
  capture_window.total_width = kSensorWidth;
  capture_window.total_height = kSensorHeight;
  capture_window.effective_width = kSensorWidth;
  capture_window.effective_height = kSensorHeight;
  capture_window.horizontal_start = 0;
  capture_window.vertical_start = 0;
}

void CQuorix::SendCaptureWindow() {
  // sub_sample goes with the window; the capture loops compare each run's size against the
  // effective size divided by its divisor.
  device_->SetWindow(capture_window.horizontal_start, capture_window.vertical_start,
                     capture_window.effective_width, capture_window.effective_height, sub_sample);
}

}  // namespace quorix
