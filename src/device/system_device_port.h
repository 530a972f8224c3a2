// The camera's real driver, through the platform's driver service.
#pragma once

#include <atomic>

#include "device/device_port.h"

namespace quorix {

class SystemDevicePort final : public DevicePort {
 public:
  Handle Open(const char* path) override;
  bool Control(Handle handle, uint32_t code, const void* input, uint32_t input_size, void* output,
               uint32_t output_size, uint32_t* transferred) override;
  void Cancel(Handle handle) override;
  void Close(Handle handle) override;
  std::chrono::microseconds CameraTime(uint32_t ms) const override;

  // Whether a device file of the driver ever opened in this process: without that, a failed
  // transfer means no driver (always so on Linux) or no camera connected.
  bool opened_any() const { return opened_any_.load(std::memory_order_relaxed); }

 private:
  std::atomic<bool> opened_any_{false};
};

SystemDevicePort& SystemPort();

}  // namespace quorix
