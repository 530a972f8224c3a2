// Exports of the Linux build only: window message queues.
#include "QuorixSdk.h"
#include "platform/posix/message_queues.h"

extern "C" {

// Each export catches every exception so that none leaves the C interface: creation then returns
// null, and destruction does nothing.
QUORIX_API QuorixWindow QuorixLinux_CreateWindow(void) {
  try {
    return quorix::platform::CreateMessageQueue();
  } catch (...) {
    return nullptr;
  }
}

QUORIX_API void QuorixLinux_DestroyWindow(QuorixWindow window) {
  try {
    quorix::platform::DestroyMessageQueue(window);
  } catch (...) {
  }
}

// Returns 1 when a message was taken into *message within timeout_ms, and 0 otherwise, including
// for a null message or an exception.
QUORIX_API int32_t QuorixLinux_GetMessage(QuorixWindow window, QuorixMessage* message,
                                          int32_t timeout_ms) {
  if (message == nullptr) return 0;
  try {
    return quorix::platform::TakeMessage(window, *message, timeout_ms) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

}  // extern "C"
