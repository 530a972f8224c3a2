// A window owned by the test thread that collects the library's posted messages: a real window
// on Windows, a library message queue on Linux.
#pragma once

#include <cstdint>
#include <optional>

#include "QuorixSdk.h"

namespace quorix::test {

struct PostedMessage {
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
  // The next message posted to this window, waiting up to timeout_ms.
  std::optional<PostedMessage> Next(int32_t timeout_ms);

  // The next message posted to the calling thread's own queue (null window).
  static std::optional<PostedMessage> NextOnThread(int32_t timeout_ms);

 private:
  QuorixWindow window_ = nullptr;
};

}  // namespace quorix::test
