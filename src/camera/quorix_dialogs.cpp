// The frames around the property dialogs: what each prepares before its dialog opens, and what it
// keeps or restores afterwards; around the Camera dialog, capture is paused or stopped and then
// resumed as it was.
#include "camera/capture_modes.h"
#include "camera/quorix.h"
#include "settings/image_dialog_values.h"
#include "settings/property_dialogs.h"

namespace quorix {

// The sensor as the Analog dialog changes it: a value and the sensor's copy change together, as
// with the setters and automatic exposure.
class CameraAnalogSensor final : public AnalogSensor {
 public:
  explicit CameraAnalogSensor(CQuorix& camera) : camera_(camera) {}

  void ApplyGain(int32_t gain) override {
    std::lock_guard lock(camera_.analog_lock_);
    camera_.analog.global_gain = gain;
    camera_.device_->SetGain(static_cast<uint16_t>(gain));
  }
  void ApplyExposure(int32_t exposure) override {
    std::lock_guard lock(camera_.analog_lock_);
    camera_.analog.exposure = exposure;
    camera_.device_->SetExposure(static_cast<uint16_t>(exposure));
  }
  void ApplyMirrorV(int32_t flag) override { camera_.SetMirrorV(flag); }
  void ApplyMirrorH(int32_t flag) override { camera_.SetMirrorH(flag); }
  ExposureTiming Timing() const override {
    const ExposureArithmetic& a = camera_.exposure_arithmetic;
    return {a.clocks_per_line, a.fixed_clocks, a.clock_period_ms};
  }

 private:
  CQuorix& camera_;
};

int32_t CQuorix::SetImageDlg(QuorixWindow owner) {
  if (!HasDevice()) return Fail(QUORIX_ERR_NOT_READY);
  if (!property_dialogs_->Available()) return Fail(QUORIX_ERR_NOT_SUPPORTED);
  const FilterSettings kept = filter;
  const int32_t end =
      property_dialogs_->ShowImage(owner, filter, ImageDialogFlagsFor(color_mode), open_dialogs_);
  // Everything goes back, also what the automatic measurements changed meanwhile.
  if (end != 1) filter = kept;
  return end == 0 ? Fail(QUORIX_ERR_WINDOW) : 1;
}

int32_t CQuorix::SetAnalogDlg(QuorixWindow owner) {
  if (!HasDevice()) return Fail(QUORIX_ERR_NOT_READY);
  if (!property_dialogs_->Available()) return Fail(QUORIX_ERR_NOT_SUPPORTED);
  {
    // The dialog starts from what the sensor was last given.
    std::lock_guard lock(analog_lock_);
    analog.global_gain = device_->GetGain();
    analog.exposure = device_->GetExposure();
    analog.color_gain_g1 = 0;
    analog.color_gain_r = 0;
    analog.color_gain_b = 0;
    analog.color_gain_g2 = 0;
    analog.mirror_v = device_->GetMirrorV();
    analog.mirror_h = device_->GetMirrorH();
  }
  const AnalogSettings kept = analog;
  const int32_t kept_bayer_mode = filter.bayer_mode;
  CameraAnalogSensor sensor(*this);
  const int32_t end = property_dialogs_->ShowAnalog(owner, analog, sensor, open_dialogs_);
  if (end != 1) {
    std::lock_guard lock(analog_lock_);
    device_->SetGain(kept.global_gain);
    device_->SetExposure(kept.exposure);
    device_->SetMirrorV(kept.mirror_v);
    device_->SetMirrorH(kept.mirror_h);
    analog = kept;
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
    LoadCaptureWindow();
    LoadVideoFormat();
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
