/*
 * Builds, starts and ends the camera object. The constructor makes each owned part and hands it
 * references to the camera's shared fields (capture_window, analog, filter, device_, errors_ and
 * others), so every part works on the same state; dialogs_ takes *stored_, so stored_ must be
 * declared before dialogs_ in the class. Initialize must run before use: it opens the shared claim
 * section, makes the device and image buffers, then loads the stored window, device values and
 * format and sends them to the device. Device slots are claimed and released through that section
 * under an owner value taken from the notify window or the object's address.
 */
#include "camera/capture_window.h"
#include "camera/dialog_frames.h"
#include "camera/filter_value_access.h"
#include "camera/image_files.h"
#include "camera/quorix.h"
#include "camera/stored_settings.h"
#include "device/device_port.h"
#include "device/quorix_m41_sdk.h"
#include "output/image_writers.h"

namespace quorix {

CQuorix::CQuorix()
    : frame_order_(static_cast<int32_t>(FrameOrder::kNewest)),
      png_compression_(static_cast<int32_t>(PngCompression::kFast)),
      stored_(std::make_unique<StoredSettings>(
          StoredSettings::Fields{device_number, capture_window, color_mode, sub_sample,
                                 wait_time_ms, clock, analog, filter},
          capture_settings_, device_)),
      window_(std::make_unique<CaptureWindowControl>(capture_window, capture_settings_,
                                                     device_number, device_, control_, errors_)),
      filter_values_(
          std::make_unique<FilterValueAccess>(filter, analog, sensor_, device_, errors_)),
      image_files_(std::make_unique<ImageFiles>(device_, frames_, control_, image_ready,
                                                png_compression_, errors_)),
      dialogs_(std::make_unique<DialogFrames>(
          DialogFrames::Parts{filter, analog, sensor_, open_dialogs_, capture_settings_, control_,
                              capture_, *stored_, device_, errors_})) {}

CQuorix::~CQuorix() {
  // The values are saved under the device's current index before Close and before device_ is
  // reset, because both steps need the device object.
  if (device_) stored_->SaveDeviceValues(device_->GetDeviceIndex());
  Close();  // also releases the slot a capture claimed
  device_.reset();
  section_.CloseSection();
}

int32_t CQuorix::Initialize(QuorixWindow notify_window) {
  if (!section_.OpenClaimSection(EmulatedCamerasStandIn())) {
    RecordError(QUORIX_ERR_MEMORY);
    return 0;
  }
  bool created = true;
  try {
    device_ = std::make_unique<CQuorixM41TQPLDSdk>();
  } catch (const std::bad_alloc&) {
    created = false;
  }
  // CreateImageBuffers comes first in the expression, so the buffers are still made when the
  // device could not be; any false part fails the whole start.
  created = CreateImageBuffers() && created && capture_.has_frame_record();
  // Set before the checks below, so SlotOwnerValue and later errors see the notify window.
  errors_.SetWindow(notify_window);
  if (!created || !frames_.Complete()) {
    // The device object or one of the image buffers could not be made.
    RecordError(QUORIX_ERR_MEMORY);
    return 0;
  }
  // The stored capture window is loaded before the device is initialised, and only then sent to
  // it.
  stored_->LoadCaptureWindow();
  device_->Init();
  window_->SendOrFallBack();
  preview_x = 0;
  preview_y = 0;
  // The preview starts at the origin with the effective capture size just sent.
  preview_width = capture_window.effective_width.load();
  preview_height = capture_window.effective_height.load();
  stored_->LoadDeviceValues(device_number);
  // kGainFirst sends gain and exposure before the mirrors.
  sensor_.SendAnalogSettings(SensorControl::Order::kGainFirst);
  stored_->LoadVideoFormat();
  return 1;
}

int32_t CQuorix::ClaimDeviceSlot(int32_t number) {
  // Returns 0 when Claim refuses: a number outside the slot table, an owner of 0, or a slot held
  // by a process that is still running.
  return section_.Claim(number, SlotOwnerValue(), kLibraryFileName) ? 1 : 0;
}

int32_t CQuorix::ReleaseDeviceSlot(int32_t number) {
  // With no section open there is nothing to release; otherwise the result is 1 even when Release
  // leaves a slot alone because it belongs to another owner.
  if (section_.view() == nullptr) return 0;
  section_.Release(number, SlotOwnerValue());
  return 1;
}

// The notification window names the owner; a camera object without one still claims visibly.
uint64_t CQuorix::SlotOwnerValue() const {
  const QuorixWindow window = errors_.window();
  // The tag keeps the value nonzero, which Claim requires, and keeps only the low 48 bits of the
  // address.
  return window != nullptr ? reinterpret_cast<uintptr_t>(window)
                           : CSharedSection::WindowlessOwner(this);
}

}  // namespace quorix
