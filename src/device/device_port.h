// What the device layer talks to: the camera driver's device files and control requests. Two
// implementations sit behind it, the system's driver and the emulated camera; nothing above this
// interface can tell them apart.
#pragma once

#include <chrono>
#include <cstdint>

namespace quorix {

class DevicePort {
 public:
  using Handle = uintptr_t;  // 0 is "none"

  virtual ~DevicePort() = default;

  // Opens a device file; 0 when it would not open.
  virtual Handle Open(const char* path) = 0;
  // One control request; true when the driver completed it, *transferred the bytes it moved.
  virtual bool Control(Handle handle, uint32_t code, const void* input, uint32_t input_size,
                       void* output, uint32_t output_size, uint32_t* transferred) = 0;
  // Ends the requests in flight on `handle`; they complete as failed.
  virtual void Cancel(Handle handle) = 0;
  virtual void Close(Handle handle) = 0;
  // How long `ms` milliseconds of camera time last on this port: the camera protocol's fixed
  // pauses and the library's wait limits run on the camera's clock.
  virtual std::chrono::microseconds CameraTime(uint32_t ms) const = 0;
  // The camera's own number of the last frame read on `handle` (whole or short), for a driver
  // that reports one; 0 when it does not, and the library numbers the frames it reads itself.
  virtual uint64_t LastFrameNumber(Handle handle) const {
    static_cast<void>(handle);
    return 0;
  }

  // A fixed pause of the camera protocol.
  void Pause(uint32_t ms) const;
};

// The port that new device objects use: the emulated camera when emulation is on (QUORIX_EMULATION
// or QuorixEmu_Configure), otherwise the system's driver. Defined in sdk/, the layer that knows
// both, so that the device layer never depends on the emulator built on top of it.
DevicePort& ActiveDevicePort();

// True while emulated cameras stand in for the driver (the port that ActiveDevicePort gives).
bool EmulatedCamerasStandIn();

}  // namespace quorix
