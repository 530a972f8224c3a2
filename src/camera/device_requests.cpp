// Device requests from application threads that choose, name and describe cameras and reach
// their registers, in one order with capture (under the capture control lock).
#include "camera/device_requests.h"

#include <cstdio>

#include "camera/capture_control.h"
#include "camera/error_reporter.h"
#include "camera/sensor_control.h"
#include "device/quorix_m41_sdk.h"

namespace quorix {
namespace {

constexpr const char* kDisplayName = "QuorixM41RZ-PLD";
constexpr int32_t kNameEntryBytes = 256;
constexpr int32_t kNameEntryUnits = 256;  // 512-byte UTF-16 entries
constexpr int32_t kMinimumEntries = 10;
constexpr int32_t kShortestNameBuffer = 15;  // lengths of 14 and less are refused

// "<display name>_NN" into `length` characters, always terminated.
void FormatName(int32_t ordinal, char* out, size_t length) {
  std::snprintf(out, length, "%s_%02d", kDisplayName, ordinal);
}

// The display name is ASCII, so the wide form is the same characters widened.
void FormatName(int32_t ordinal, QuorixWChar* out, size_t length) {
  char narrow[64];
  FormatName(ordinal, narrow, sizeof narrow);
  size_t i = 0;
  for (; i + 1 < length && narrow[i] != '\0'; ++i) out[i] = static_cast<QuorixWChar>(narrow[i]);
  if (length != 0) out[i] = 0;
}

}  // namespace

// The names of the cameras present into entries of `entry_units` characters, the first
// kMinimumEntries at least emptied; the narrow form asks the driver again before each entry.
template <typename Char>
int32_t DeviceRequests::ListDevices(Char* entries, int32_t entry_units, bool enumerate_each) {
  MutexLock control(control_.lock());  // device requests in one order with capture
  if (!device_) return errors_.Fail(QUORIX_ERR_NOT_READY);
  if (entries == nullptr) return errors_.Fail(QUORIX_ERR_INVALID_ARGUMENT);
  int32_t found = 0;
  for (int32_t index = 0; index < device_->GetMaxDevices(); ++index) {
    if (enumerate_each) device_->EnumerateDevices();  // cameras come and go
    if (device_->IsDevicePresent(index)) {
      FormatName(found + 1, entries + found * entry_units, static_cast<size_t>(entry_units));
      ++found;
    }
  }
  for (int32_t entry = found; entry < kMinimumEntries; ++entry) entries[entry * entry_units] = 0;
  return found;
}

int32_t DeviceRequests::EnumDevice(char* entries) {
  return ListDevices(entries, kNameEntryBytes, true);
}

int32_t DeviceRequests::EnumDeviceW(QuorixWChar* entries) {
  return ListDevices(entries, kNameEntryUnits, false);
}

int32_t DeviceRequests::AdmitDeviceName(int32_t number, bool has_name, int32_t length) {
  if (!device_) return errors_.Fail(QUORIX_ERR_NOT_READY);
  if (!has_name || length < kShortestNameBuffer || number < 0 ||
      number >= device_->GetMaxDevices()) {
    return errors_.Fail(QUORIX_ERR_INVALID_ARGUMENT);
  }
  if (!device_->IsDevicePresent(number)) return errors_.Fail(QUORIX_ERR_NOT_PRESENT);
  return 1;
}

int32_t DeviceRequests::GetDeviceName(int32_t number, char* name, int32_t length) {
  MutexLock control(control_.lock());  // device requests in one order with capture
  if (AdmitDeviceName(number, name != nullptr, length) != 1) return 0;
  FormatName(number + 1, name, static_cast<size_t>(length));
  return 1;
}

int32_t DeviceRequests::GetDeviceNameW(int32_t number, QuorixWChar* name, int32_t length) {
  MutexLock control(control_.lock());  // device requests in one order with capture
  if (AdmitDeviceName(number, name != nullptr, length) != 1) return 0;
  FormatName(number + 1, name, static_cast<size_t>(length));
  return 1;
}

int32_t DeviceRequests::GetCameraInfo(QuorixCameraInfo* info) {
  if (!device_) return errors_.Fail(QUORIX_ERR_NOT_READY);
  if (info == nullptr) return errors_.Fail(QUORIX_ERR_INVALID_ARGUMENT);
  if (info->size < sizeof(QuorixCameraInfo)) return errors_.Fail(QUORIX_ERR_MEMORY);
  info->width = CQuorixM41TQPLDSdk::kSensorWidth;
  info->height = CQuorixM41TQPLDSdk::kSensorHeight;
  info->gain_min = 0;
  info->gain_max = device_->GetGainMax();
  info->reserved0 = 0;
  info->reserved1 = 0;
  info->exposure_min = device_->GetExposureMin();
  info->exposure_max = device_->GetExposureMax();
  return 1;
}

int32_t DeviceRequests::ReadRegister(uint8_t reg, int32_t* valid) {
  MutexLock control(control_.lock());  // device requests in one order with capture
  if (valid != nullptr) *valid = 0;
  if (!device_) return errors_.Fail(QUORIX_ERR_NOT_READY);
  uint32_t value = 0;
  if (!device_->ReadSensorRegister(reg, value)) return errors_.Fail(QUORIX_ERR_DEVICE_REQUEST);
  if (valid != nullptr) *valid = 1;
  return static_cast<int32_t>(value);
}

int32_t DeviceRequests::WriteRegister(uint8_t reg, uint32_t value) {
  MutexLock control(control_.lock());  // device requests in one order with capture
  if (!device_) return errors_.Fail(QUORIX_ERR_NOT_READY);
  if (!device_->WriteSensorRegister(reg, value)) {
    return errors_.Fail(QUORIX_ERR_DEVICE_REQUEST);
  }
  return 1;
}

int32_t DeviceRequests::ReadSromId(int32_t index, int32_t* valid) {
  MutexLock control(control_.lock());  // device requests in one order with capture
  if (valid != nullptr) *valid = 0;
  uint8_t value = 0;
  if (!device_ || !device_->ReadSromId(index, value)) {
    errors_.Post(QUORIX_ERR_NOT_READY);
    return 0;
  }
  if (valid != nullptr) *valid = 1;
  return value;
}

int32_t DeviceRequests::WriteSromId(int32_t index, int32_t value) {
  MutexLock control(control_.lock());  // device requests in one order with capture
  if (!device_ || !device_->WriteSromId(index, static_cast<uint8_t>(value))) {
    errors_.Post(QUORIX_ERR_NOT_READY);
    return 0;
  }
  return 1;
}

int32_t DeviceRequests::GetIOPort(uint8_t* port) {
  MutexLock control(control_.lock());  // device requests in one order with capture
  if (!device_) {
    errors_.Post(QUORIX_ERR_NOT_READY);
    return 0;
  }
  if (port == nullptr) {
    errors_.Post(QUORIX_ERR_INVALID_ARGUMENT);
    return 0;
  }
  device_->ReadControllerRegister(7, *port);  // a failed read leaves 0 in the byte
  return 1;
}

int32_t DeviceRequests::SetIOPort(int32_t value) {
  MutexLock control(control_.lock());  // device requests in one order with capture
  if (!device_) {
    errors_.Post(QUORIX_ERR_NOT_READY);
    return 0;
  }
  return device_->WriteControllerRegister(7, static_cast<uint8_t>(value));
}

}  // namespace quorix

namespace quorix {

int32_t DeviceRequests::GetHalfClock(int32_t* valid) {
  MutexLock control(control_.lock());
  if (valid != nullptr) *valid = 0;
  int32_t mode = 0;
  if (!device_ || !device_->GetClockMode(mode)) {
    errors_.Post(QUORIX_ERR_NOT_READY);
    return 0;
  }
  if (valid != nullptr) *valid = 1;
  return mode;
}

int32_t DeviceRequests::SetMirrorH(int32_t flag) {
  MutexLock control(control_.lock());
  if (!device_) return errors_.Fail(QUORIX_ERR_NOT_READY);
  sensor_.ApplyMirrorH(flag);
  return 1;
}

int32_t DeviceRequests::SetMirrorV(int32_t flag) {
  MutexLock control(control_.lock());
  if (!device_) {
    errors_.Post(QUORIX_ERR_NOT_READY);  // posted, not recorded
    return 0;
  }
  sensor_.ApplyMirrorV(flag);
  return 1;
}

}  // namespace quorix
