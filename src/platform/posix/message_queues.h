// Linux stand-in for window message queues: a window is a queue that the application reads.
#pragma once

#include <cstdint>

#include "QuorixSdk.h"

namespace quorix::platform {

QuorixWindow CreateMessageQueue();
void DestroyMessageQueue(QuorixWindow window);
// Null window: the calling thread's queue.
bool TakeMessage(QuorixWindow window, QuorixMessage& message, int32_t timeout_ms);

}  // namespace quorix::platform
