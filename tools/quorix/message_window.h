// A window that receives the library's messages, and waiting for them: an HWND with a message
// loop on Windows, a library message queue on Linux.
#pragma once

#include <cstdint>

#include "QuorixSdk.h"

namespace quorix_tool {

struct LibraryMessage {
  uint32_t message = 0;
  uintptr_t wparam = 0;
  intptr_t lparam = 0;
};

class MessageWindow {
 public:
  MessageWindow();
  ~MessageWindow();
  MessageWindow(const MessageWindow&) = delete;
  MessageWindow& operator=(const MessageWindow&) = delete;

  QuorixWindow handle() const { return window_; }
  // The next library message, waiting up to timeout_ms; false when none came.
  bool Wait(LibraryMessage& message, int32_t timeout_ms);

 private:
  QuorixWindow window_ = nullptr;
};

}  // namespace quorix_tool
