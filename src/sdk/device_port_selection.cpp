// Chooses between the system's driver and the emulated camera. The environment variable is read
// once, at the first device access, unless a test has configured the emulator before that.
#include <cstdlib>
#include <mutex>

#include "device/device_port.h"
#include "device/system_device_port.h"
#include "emulator/emulated_device_port.h"

namespace quorix {

DevicePort& ActiveDevicePort() {
  static std::once_flag environment_read;
  EmulatedDevicePort& emulator = EmulatorPort();
  std::call_once(environment_read, [&emulator] {
    const char* value = std::getenv("QUORIX_EMULATION");
    if (value == nullptr || emulator.enabled()) return;
    char* end = nullptr;
    const long cameras = std::strtol(value, &end, 10);
    if (end != value && cameras >= 0) emulator.Configure(static_cast<int32_t>(cameras));
  });
  if (emulator.enabled()) return emulator;
  return SystemPort();
}

bool EmulatedCamerasStandIn() {
  return &ActiveDevicePort() == &static_cast<DevicePort&>(EmulatorPort());
}

}  // namespace quorix
