// Millisecond clocks.
#pragma once

#include <cstdint>

namespace quorix::platform {

// Milliseconds since an arbitrary start, wrapping at 2^32 (the system tick count).
uint32_t TickCountMs();

}  // namespace quorix::platform
