// The emulated cameras behind the driver port: device files "\\.\QrixM41TQPLD-<instance>", the
// request codes and pipes of the driver, frame pacing, triggers and injected faults, plus the
// control and read-back that QuorixEmu.h exports.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "common/mutex.h"
#include "device/device_port.h"
#include "emulator/emulated_camera.h"

namespace quorix {

class EmulatedDevicePort final : public DevicePort {
 public:
  static constexpr int32_t kInstances = 32;

  // ---- DevicePort ----
  Handle Open(const char* path) override;
  bool Control(Handle handle, uint32_t code, const void* input, uint32_t input_size, void* output,
               uint32_t output_size, uint32_t* transferred) override;
  void Cancel(Handle handle) override;
  void Close(Handle handle) override;
  std::chrono::microseconds CameraTime(uint32_t ms) const override;
  // The sequence number stamped into the last frame read on the handle.
  uint64_t LastFrameNumber(Handle handle) const override;

  // ---- control (QuorixEmu.h) ----
  bool enabled() const;
  bool Configure(int32_t cameras);
  bool Plug(int32_t instance, bool plugged);
  bool SetSpeed(double factor);
  bool Trigger(int32_t instance);
  bool AllowFrames(int32_t instance, int64_t frames);
  bool InjectFault(int32_t instance, int32_t fault, int32_t amount);
  bool SetScene(int32_t instance, const emulator::SceneParameters& scene);
  bool SetRawFrame(int32_t instance, const void* data, uint32_t size);

  // ---- read-back; -1 for a bad instance or address ----
  int32_t ReadControllerRegister(int32_t instance, int32_t reg);
  int32_t ReadSensorRegister(int32_t instance, int32_t address);
  int32_t ReadEeprom(int32_t instance, int32_t address);
  bool WriteEeprom(int32_t instance, int32_t address, int32_t value);
  int64_t GetCounter(int32_t instance, int32_t counter);
  std::vector<CommandBlock> CommandLog(int32_t instance);
  bool ClearCommandLog(int32_t instance);

 private:
  struct OpenHandle {
    int32_t instance = 0;
    uint32_t generation = 0;
    bool cancelled = false;
    uint64_t last_frame = 0;  // sequence number of the last frame read on it
  };

  emulator::EmulatedCamera* CameraOf(int32_t instance) REQUIRES(mutex_);
  // The camera behind a live handle, or null when the handle is dead, cancelled or unplugged.
  emulator::EmulatedCamera* LiveCamera(Handle handle) REQUIRES(mutex_);
  // `lock` holds mutex_; the frame is rendered with it let go.
  bool ReadFrame(MutexLock& lock, Handle handle, uint8_t* buffer, uint32_t size,
                 uint32_t* transferred) REQUIRES(mutex_);
  // Waits until `deadline` unless the handle dies first; true when the deadline was reached.
  bool WaitUntil(MutexLock& lock, Handle handle, std::chrono::steady_clock::time_point deadline)
      REQUIRES(mutex_);
  std::chrono::steady_clock::duration Scaled(std::chrono::microseconds camera_time) const
      REQUIRES(mutex_);

  // A leaf lock: nothing else is taken while it is held.
  mutable Mutex mutex_;
  ConditionVariable changed_;
  bool enabled_ GUARDED_BY(mutex_) = false;
  double speed_ GUARDED_BY(mutex_) = 1.0;
  std::array<emulator::EmulatedCamera, kInstances> cameras_ GUARDED_BY(mutex_);
  std::map<Handle, OpenHandle> handles_ GUARDED_BY(mutex_);
  Handle next_handle_ GUARDED_BY(mutex_) = 1;
};

// The one emulator of the process; never destroyed.
EmulatedDevicePort& EmulatorPort();

}  // namespace quorix
