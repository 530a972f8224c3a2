// The M41 model: its sensor (serial-word register file with a shadow), its controller registers,
// the start-up sequence, window, gain, exposure, clock, trigger and word modes.
#pragma once

#include <array>
#include <cstdint>
#include "common/mutex.h"
#include "common/relaxed.h"
#include "device/qrx_sdk_lib.h"

namespace quorix {

// Gain and exposure are programmed from the application's threads and, under automatic exposure,
// from the capture thread: the sensor lock keeps each multi-word write sequence whole and the
// shadow consistent. It is taken after any lock of the camera object, never before one.
class CQuorixM41TQPLDSdk : public CQRXSdkLib {
 public:
  static constexpr int32_t kSensorWidth = 1360;
  static constexpr int32_t kSensorHeight = 1024;
  static constexpr int32_t kRingFrames = 4;  // the continuous transfer's ring, by default
  static constexpr int32_t kGainMax = 1023;
  static constexpr int32_t kGainDefault = 512;
  static constexpr int32_t kExposureMin = 3;     // shutter line of the longest exposure
  static constexpr int32_t kExposureMax = 1070;  // shutter line of the shortest exposure
  static constexpr int32_t kExposureDefault = 64;

  // Probes the instances, selects instance 0 with the full start-up sequence and sets the
  // default gain, exposure and readout mode.
  explicit CQuorixM41TQPLDSdk(DevicePort& port = ActiveDevicePort());

  int32_t SetWideMode(int32_t flag) override;

  int32_t WriteSensorRegister(int32_t address, uint32_t value) EXCLUDES(sensor_lock_);
  int32_t ReadSensorRegister(int32_t address, uint32_t& value) const EXCLUDES(sensor_lock_);
  int32_t WriteControllerRegister(uint8_t reg, uint8_t value);
  int32_t ReadControllerRegister(uint8_t reg, uint8_t& value);
  int32_t ResetController();
  int32_t Init() EXCLUDES(sensor_lock_);
  int32_t SelectDeviceAndInit(int32_t index) EXCLUDES(sensor_lock_);
  int32_t GetClockMode(int32_t& mode);
  int32_t SetClockMode(int32_t mode) EXCLUDES(sensor_lock_);
  int32_t SetGain(int32_t gain) EXCLUDES(sensor_lock_);
  int32_t SetExposure(int32_t exposure) EXCLUDES(sensor_lock_);
  int32_t SetTriggerMode(int32_t on) EXCLUDES(sensor_lock_);
  // Releases one frame in trigger mode without an external pulse: controller register 11 with
  // the trigger-mode bit kept and bits 1 and 7 set. 1 when the write succeeded.
  int32_t SoftwareTrigger();
  int32_t SetWindow(int32_t x, int32_t y, int32_t width, int32_t height, int32_t sub_sample_mode);
  // Frames of the continuous transfer's ring that the next SetWindow makes (at least 2): the
  // camera's 4, or more where the consumer takes every frame in order and the ring is its backlog.
  void SetRingFrames(int32_t frames) { ring_frames_ = frames < 2 ? 2 : frames; }
  int32_t SetReadoutMode(int32_t mode);
  int32_t SetMirrorH(int32_t flag);
  int32_t SetMirrorV(int32_t flag);

  int32_t GetGain() const { return gain_; }
  int32_t GetExposure() const { return exposure_; }
  int32_t GetMirrorH() const { return mirror_h_; }
  int32_t GetMirrorV() const { return mirror_v_; }
  int32_t GetGainMax() const { return kGainMax; }
  int32_t GetGainDefault() const { return kGainDefault; }
  int32_t GetExposureMin() const { return kExposureMin; }
  int32_t GetExposureMax() const { return kExposureMax; }
  int32_t GetExposureDefault() const { return kExposureDefault; }
  int32_t readout_mode() const { return readout_mode_; }
  int32_t clock_mode() const { return clock_mode_; }
  int32_t last_transfer_length() const { return last_transfer_length_; }
  int32_t sub_sample_mode() const { return sub_sample_mode_; }
  bool needs_init() const EXCLUDES(sensor_lock_) {
    MutexLock sensor(sensor_lock_);
    return reinit_ != 0;
  }

 private:
  // The single write and the start-up sequence inside a sequence that holds the sensor lock.
  int32_t WriteSensorRegisterLocked(int32_t address, uint32_t value) REQUIRES(sensor_lock_);
  int32_t InitLocked() REQUIRES(sensor_lock_);

  // Held for a whole sequence (start-up, gain, exposure, trigger timing), whose single writes go
  // through the Locked functions.
  mutable Mutex sensor_lock_;
  // Last value written to each sensor register, unmasked.
  std::array<uint32_t, 1024> shadow_ GUARDED_BY(sensor_lock_){};
  // Read without the lock by the getters.
  Relaxed<uint16_t> gain_ = 0;
  Relaxed<uint16_t> exposure_ = 0;
  uint8_t readout_mode_ = 0;
  int32_t clock_mode_ = 0;
  int32_t reinit_ GUARDED_BY(sensor_lock_) = 1;
  int32_t last_transfer_length_ = 0;
  int32_t window_[4] = {};  // x, y, width, height
  int32_t sub_sample_mode_ = 0;
  int32_t ring_frames_ = kRingFrames;
  int32_t mirror_h_ = 0;
  int32_t mirror_v_ = 0;
};

}  // namespace quorix
