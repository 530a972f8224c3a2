/*
 * Gives the test a message-only window of the predefined static class and reads messages for that
 * window, or for the thread, by pumping the queue until an application message (WM_APP or above)
 * comes or the timeout runs out.
 */
#include <windows.h>

#include "message_window.h"

namespace quorix::test {
namespace {

std::optional<PostedMessage> Take(HWND window, int32_t timeout_ms) {
  const DWORD start = GetTickCount();
  for (;;) {
    MSG msg{};
    // A null window reads only thread messages (-1), a window only its own.
    HWND filter = window != nullptr ? window : reinterpret_cast<HWND>(-1);
    if (PeekMessageA(&msg, filter, 0, 0, PM_REMOVE)) {
      // Lower messages are dispatched and skipped, so system traffic does not end the wait.
      if (msg.message >= WM_APP) {
        return PostedMessage{msg.message, static_cast<uintptr_t>(msg.wParam),
                             static_cast<intptr_t>(msg.lParam)};
      }
      DispatchMessageA(&msg);
      continue;
    }
    // Unsigned subtraction keeps elapsed right across a tick counter wrap; with a 500 ms timeout
    // and 120 ms gone, the wait below lasts at most 380 ms.
    const DWORD elapsed = GetTickCount() - start;
    if (elapsed >= static_cast<DWORD>(timeout_ms)) return std::nullopt;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(timeout_ms) - elapsed,
                              QS_ALLINPUT);
  }
}

}  // namespace

MessageWindow::MessageWindow() {
  window_ = reinterpret_cast<QuorixWindow>(CreateWindowExA(
      0, "STATIC", "quorix-test", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr));
}

MessageWindow::~MessageWindow() {
  DestroyWindow(reinterpret_cast<HWND>(window_));
}

std::optional<PostedMessage> MessageWindow::Next(int32_t timeout_ms) {
  return Take(reinterpret_cast<HWND>(window_), timeout_ms);
}

std::optional<PostedMessage> MessageWindow::NextOnThread(int32_t timeout_ms) {
  return Take(nullptr, timeout_ms);
}

}  // namespace quorix::test
