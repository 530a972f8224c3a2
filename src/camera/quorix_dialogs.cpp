// The frames around the property dialogs: what each prepares before its dialog opens, and what it
// keeps or restores afterwards; around the Camera dialog, capture is paused or stopped and then
// resumed as it was.
#include "camera/capture_modes.h"
#include "camera/quorix.h"
#include "camera/stored_settings.h"
#include "device/quorix_m41_sdk.h"
#include "settings/image_dialog_values.h"
#include "settings/property_dialogs.h"

namespace quorix {

int32_t CQuorix::SetImageDlg(QuorixWindow owner) {
  if (!HasDevice()) return Fail(QUORIX_ERR_NOT_READY);
  if (!property_dialogs_->Available()) return Fail(QUORIX_ERR_NOT_SUPPORTED);
  const FilterSettings kept = filter;
  const int32_t end = property_dialogs_->ShowImage(
      owner, filter, ImageDialogFlagsFor(image_color_mode()), open_dialogs_);
  // Everything goes back, also what the automatic measurements changed meanwhile.
  if (end != 1) filter = kept;
  return end == 0 ? Fail(QUORIX_ERR_WINDOW) : 1;
}

int32_t CQuorix::SetAnalogDlg(QuorixWindow owner) {
  if (!HasDevice()) return Fail(QUORIX_ERR_NOT_READY);
  if (!property_dialogs_->Available()) return Fail(QUORIX_ERR_NOT_SUPPORTED);
  sensor_.LoadFromSensor();  // the dialog starts from what the sensor was last given
  const AnalogSettings kept = analog;
  const int32_t kept_bayer_mode = filter.bayer_mode;
  const int32_t end = property_dialogs_->ShowAnalog(owner, analog, sensor_, open_dialogs_);
  if (end != 1) {
    sensor_.Restore(kept);
    filter.bayer_mode = kept_bayer_mode;
  }
  return end == 0 ? Fail(QUORIX_ERR_WINDOW) : 1;
}

int32_t CQuorix::SetCameraDlg(QuorixWindow owner) {
  if (!HasDevice()) return Fail(QUORIX_ERR_NOT_READY);
  if (!property_dialogs_->Available()) return Fail(QUORIX_ERR_NOT_SUPPORTED);
  const int32_t mode = capture_mode;
  if (mode == kCaptureContinuous || mode == kCaptureSnapshots) {
    StopPreview();
  } else if (mode == kCaptureTrigger) {
    SetCapturePaused(true);  // the trigger loop idles until set back
  }
  const int32_t end = property_dialogs_->ShowCamera(owner, device_->GetDeviceIndex());
  if (end == 1) {
    stored_->LoadCaptureWindow();
    stored_->LoadVideoFormat();
  }
  if (mode == kCaptureContinuous) {
    StartPreview();
  } else if (mode == kCaptureSnapshots) {
    Capture();
  } else if (mode == kCaptureTrigger) {
    SetCapturePaused(false);  // unless capture was stopped meanwhile
  }
  return end == 0 ? Fail(QUORIX_ERR_WINDOW) : 1;
}

}  // namespace quorix
