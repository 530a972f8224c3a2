/*
 * Runs the three property dialogs modally and decides what survives them. Image and Analog copy
 * their settings first and put the copy back unless the dialog ended with 1. Camera stops or
 * pauses capture according to the mode read before the dialog, reloads the stored window and
 * format only on 1, and resumes that same mode afterwards.
 */
#include "camera/dialog_frames.h"

#include "camera/capture_control.h"
#include "camera/capture_modes.h"
#include "camera/capture_session.h"
#include "camera/error_reporter.h"
#include "camera/sensor_control.h"
#include "camera/stored_settings.h"
#include "device/quorix_m41_sdk.h"
#include "settings/camera_settings.h"
#include "settings/image_dialog_values.h"
#include "settings/property_dialogs.h"

namespace quorix {

// Starts with the system dialogs; Use can swap them.
DialogFrames::DialogFrames(const Parts& parts)
    : parts_(parts), dialogs_(&SystemPropertyDialogs()) {}

int32_t DialogFrames::Admit() {
  if (!parts_.device) return parts_.errors.Fail(QUORIX_ERR_NOT_READY);
  if (!dialogs_->Available()) return parts_.errors.Fail(QUORIX_ERR_NOT_SUPPORTED);
  return 1;
}

int32_t DialogFrames::Image(QuorixWindow owner) {
  if (!Admit()) return 0;
  FilterSettings& filter = parts_.filter;
  // A value copy of the whole filter record, taken before the dialog can change it.
  const FilterSettings kept = filter;
  const int32_t end = dialogs_->ShowImage(
      owner, filter, ImageDialogFlagsFor(parts_.control.image_color_mode()), parts_.open_dialogs);
  // Everything goes back, also what the automatic measurements changed meanwhile.
  if (end != 1) filter = kept;
  // Only 0, a dialog that could not be made, fails; any other result other than 1 restores the
  // settings yet returns 1.
  return end == 0 ? parts_.errors.Fail(QUORIX_ERR_WINDOW) : 1;
}

int32_t DialogFrames::Analog(QuorixWindow owner) {
  if (!Admit()) return 0;
  parts_.sensor.LoadFromSensor();  // the dialog starts from what the sensor was last given
  const AnalogSettings kept = parts_.analog;
  // Of the filter, only the Bayer mode is restored along with the analog values.
  const int32_t kept_bayer_mode = parts_.filter.bayer_mode;
  const int32_t end =
      dialogs_->ShowAnalog(owner, parts_.analog, parts_.sensor, parts_.open_dialogs);
  if (end != 1) {
    parts_.sensor.Restore(kept);
    parts_.filter.bayer_mode = kept_bayer_mode;
  }
  return end == 0 ? parts_.errors.Fail(QUORIX_ERR_WINDOW) : 1;
}

int32_t DialogFrames::Camera(QuorixWindow owner) {
  if (!Admit()) return 0;
  // Read once before the dialog: this one value picks both the stop and the resume, so a mode
  // changed during the dialog is not followed.
  const int32_t mode = parts_.capture.capture_mode;
  if (mode == kCaptureContinuous || mode == kCaptureSnapshots) {
    parts_.control.StopPreview();
  } else if (mode == kCaptureTrigger) {
    parts_.session.SetPaused(true);  // the trigger loop idles until set back
  }
  const int32_t end = dialogs_->ShowCamera(owner, parts_.device->GetDeviceIndex());
  if (end == 1) {
    parts_.stored.LoadCaptureWindow();
    parts_.stored.LoadVideoFormat();
  }
  if (mode == kCaptureContinuous) {
    parts_.control.StartPreview();
  } else if (mode == kCaptureSnapshots) {
    // Snapshot mode comes back through Capture, which prepares again and then sets the mode.
    parts_.control.Capture();
  } else if (mode == kCaptureTrigger) {
    parts_.session.SetPaused(false);  // unless capture was stopped meanwhile
  }
  return end == 0 ? parts_.errors.Fail(QUORIX_ERR_WINDOW) : 1;
}

}  // namespace quorix
