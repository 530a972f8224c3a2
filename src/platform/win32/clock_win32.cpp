#include <windows.h>

#include "platform/clock.h"

namespace quorix::platform {

uint32_t TickCountMs() {
  return static_cast<uint32_t>(GetTickCount());
}

}  // namespace quorix::platform
