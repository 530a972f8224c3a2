/*
 * Blocks the calling thread for `ms` milliseconds of the port's camera time.
 */
#include "device/device_port.h"

#include <thread>

namespace quorix {

void DevicePort::Pause(uint32_t ms) const {
  std::this_thread::sleep_for(CameraTime(ms));
}

}  // namespace quorix
