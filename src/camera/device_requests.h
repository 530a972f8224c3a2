// The camera object's requests to its device from application threads: the cameras present and
// their names, the switch of device number, the camera's limits, clock mode and mirrors, sensor
// and controller registers, the identifier EEPROM and the I/O port. Each takes the capture
// control lock, so requests reach the device in one order with capture.
#pragma once

#include <cstdint>
#include <memory>

#include "QuorixSdk.h"
#include "camera/capture_control.h"
#include "common/mutex.h"
#include "common/relaxed.h"

namespace quorix {

class CQuorixM41TQPLDSdk;
class ErrorReporter;
class SensorControl;
class StoredSettings;
struct CaptureSettings;

class DeviceRequests {
 public:
  // `device` may be null until the camera object is initialised: every request checks it.
  // `device_number` is the camera object's field, which a switch sets.
  DeviceRequests(const std::unique_ptr<CQuorixM41TQPLDSdk>& device, CaptureControl& control,
                 SensorControl& sensor, StoredSettings& stored, RelaxedInt& device_number,
                 const CaptureSettings& capture, ErrorReporter& errors)
      : device_(device),
        control_(control),
        sensor_(sensor),
        stored_(stored),
        device_number_(device_number),
        capture_(capture),
        errors_(errors) {}
  DeviceRequests(const DeviceRequests&) = delete;
  DeviceRequests& operator=(const DeviceRequests&) = delete;

  int32_t EnumDevice(char* entries) EXCLUDES(control_.lock());          // 256-byte entries
  int32_t EnumDeviceW(QuorixWChar* entries) EXCLUDES(control_.lock());  // 512-byte entries
  int32_t GetDeviceName(int32_t number, char* name, int32_t length) EXCLUDES(control_.lock());
  int32_t GetDeviceNameW(int32_t number, QuorixWChar* name, int32_t length)
      EXCLUDES(control_.lock());
  // Saves the analog, filter and gray values of the current camera and switches to camera
  // `number` with its own; refused with error 1 while capture runs, error 2 when it is absent.
  int32_t SetDeviceNumber(int32_t number) EXCLUDES(control_.lock());
  int32_t GetCameraInfo(QuorixCameraInfo* info);
  int32_t GetHalfClock(int32_t* valid) EXCLUDES(control_.lock());
  int32_t SetMirrorH(int32_t flag) EXCLUDES(control_.lock());
  int32_t SetMirrorV(int32_t flag) EXCLUDES(control_.lock());
  int32_t ReadRegister(uint8_t reg, int32_t* valid) EXCLUDES(control_.lock());
  int32_t WriteRegister(uint8_t reg, uint32_t value) EXCLUDES(control_.lock());
  int32_t ReadSromId(int32_t index, int32_t* valid) EXCLUDES(control_.lock());
  int32_t WriteSromId(int32_t index, int32_t value) EXCLUDES(control_.lock());
  int32_t GetIOPort(uint8_t* port) EXCLUDES(control_.lock());
  int32_t SetIOPort(int32_t value) EXCLUDES(control_.lock());

 private:
  // The checks GetDeviceName and GetDeviceNameW share: 1 when camera `number` may be named into a
  // buffer of `length` characters (`name` not null), else the recorded error's 0.
  int32_t AdmitDeviceName(int32_t number, bool has_name, int32_t length) REQUIRES(control_.lock());
  template <typename Char>
  int32_t ListDevices(Char* entries, int32_t entry_units, bool enumerate_each)
      EXCLUDES(control_.lock());

  const std::unique_ptr<CQuorixM41TQPLDSdk>& device_;
  CaptureControl& control_;
  SensorControl& sensor_;
  StoredSettings& stored_;
  RelaxedInt& device_number_;
  const CaptureSettings& capture_;
  ErrorReporter& errors_;
};

}  // namespace quorix
