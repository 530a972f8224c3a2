// Switching the camera object to another device number.
#include "camera/capture_settings.h"
#include "camera/device_requests.h"
#include "camera/error_reporter.h"
#include "camera/sensor_control.h"
#include "camera/stored_settings.h"
#include "device/command_block.h"
#include "device/quorix_m41_sdk.h"

namespace quorix {

int32_t DeviceRequests::SetDeviceNumber(int32_t number) {
  if (!device_) return errors_.Fail(QUORIX_ERR_NOT_READY);
  MutexLock control(control_.lock());
  // The switch frees the frame memory and rewrites the device path that a running capture reads;
  // its slot claim belongs to the running camera.
  if (capture_.running()) return errors_.Fail(QUORIX_ERR_NOT_READY);
  stored_.SaveDeviceValues(device_->GetDeviceIndex());
  if (!device_->IsDevicePresent(number)) return errors_.Fail(QUORIX_ERR_NOT_PRESENT);
  // The switch resets the frame geometry and memory: the next capture prepares again.
  control_.ForgetPreparation();
  if (device_->SelectDeviceAndInit(number) != kDeviceOk) {
    return errors_.Fail(QUORIX_ERR_NOT_PRESENT);
  }
  stored_.LoadDeviceValues(number);
  sensor_.SendAnalogSettings(SensorControl::Order::kGainFirst);
  uint8_t variant = 0;
  if (device_->ReadSrom(kEepromVariantAddress, variant)) {
    if (variant == 1) device_->SetVariant(0);
    if (variant == 2) device_->SetVariant(1);
  }
  device_number_ = number;
  return 1;
}

}  // namespace quorix
