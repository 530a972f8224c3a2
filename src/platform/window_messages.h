// Posting messages to an application window. Messages are always posted, never sent, so no
// library thread ever waits for the application's window procedure.
#pragma once

#include <cstdint>

#include "QuorixSdk.h"

namespace quorix::platform {

// Posts to `window`; a null window posts to the calling thread's own queue. False when the
// window is unknown or its queue refused the message.
bool PostWindowMessage(QuorixWindow window, uint32_t message, uintptr_t wparam, intptr_t lparam);

}  // namespace quorix::platform
