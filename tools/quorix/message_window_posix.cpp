/*
 * On Linux the window is a library message queue; Wait copies out the next message, or returns
 * false when QuorixLinux_GetMessage reports none within the timeout.
 */
#include "message_window.h"

namespace quorix_tool {

MessageWindow::MessageWindow() : window_(QuorixLinux_CreateWindow()) {}

MessageWindow::~MessageWindow() {
  QuorixLinux_DestroyWindow(window_);
}

bool MessageWindow::Wait(LibraryMessage& message, int32_t timeout_ms) {
  QuorixMessage received{};
  if (QuorixLinux_GetMessage(window_, &received, timeout_ms) == 0) return false;
  message = {received.message, received.wparam, received.lparam};
  return true;
}

}  // namespace quorix_tool
