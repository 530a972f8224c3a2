// Linux has no driver for this camera: nothing opens, so only emulated cameras are seen.
#include "platform/driver_port.h"

namespace quorix::platform {

DriverHandle OpenDriverDevice(const char* /*path*/) {
  return 0;
}

bool DriverControl(DriverHandle /*handle*/, uint32_t /*code*/, const void* /*input*/,
                   uint32_t /*input_size*/, void* /*output*/, uint32_t /*output_size*/,
                   uint32_t* transferred) {
  if (transferred != nullptr) *transferred = 0;
  return false;
}

void CancelDriverRequests(DriverHandle /*handle*/) {}

void CloseDriverDevice(DriverHandle /*handle*/) {}

}  // namespace quorix::platform
