/*
 * Wraps the library's Linux message queue: the window is made and destroyed through the library,
 * and both readers go through Take, which copies a received message into a PostedMessage or gives
 * nothing when none arrives in time.
 */
#include "message_window.h"

namespace quorix::test {
namespace {

std::optional<PostedMessage> Take(QuorixWindow window, int32_t timeout_ms) {
  QuorixMessage message{};
  if (!QuorixLinux_GetMessage(window, &message, timeout_ms)) return std::nullopt;
  return PostedMessage{message.message, message.wparam, message.lparam};
}

}  // namespace

MessageWindow::MessageWindow() : window_(QuorixLinux_CreateWindow()) {}
MessageWindow::~MessageWindow() {
  QuorixLinux_DestroyWindow(window_);
}

std::optional<PostedMessage> MessageWindow::Next(int32_t timeout_ms) {
  return Take(window_, timeout_ms);
}

std::optional<PostedMessage> MessageWindow::NextOnThread(int32_t timeout_ms) {
  return Take(nullptr, timeout_ms);
}

}  // namespace quorix::test
