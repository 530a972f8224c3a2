/*
 * Forwards each DevicePort call unchanged to the platform's driver service. It also latches in
 * opened_any_ whether any open has ever returned a nonzero handle. Camera time is real time here,
 * so CameraTime only converts milliseconds.
 */
#include "device/system_device_port.h"

#include "platform/driver_port.h"

namespace quorix {

DevicePort::Handle SystemDevicePort::Open(const char* path) {
  const Handle handle = platform::OpenDriverDevice(path);
  // Zero is the failed-open handle, and the flag only goes from false to true.
  if (handle != 0) opened_any_.store(true, std::memory_order_relaxed);
  return handle;
}

bool SystemDevicePort::Control(Handle handle, uint32_t code, const void* input, uint32_t input_size,
                               void* output, uint32_t output_size, uint32_t* transferred) {
  return platform::DriverControl(handle, code, input, input_size, output, output_size, transferred);
}

void SystemDevicePort::Cancel(Handle handle) {
  platform::CancelDriverRequests(handle);
}

void SystemDevicePort::Close(Handle handle) {
  platform::CloseDriverDevice(handle);
}

std::chrono::microseconds SystemDevicePort::CameraTime(uint32_t ms) const {
  return std::chrono::milliseconds(ms);
}

SystemDevicePort& SystemPort() {
  static SystemDevicePort* const port = new SystemDevicePort();  // never destroyed: see Registry
  return *port;
}

}  // namespace quorix
