/*
 * On Windows the window is a message-only HWND, and Wait pumps this thread's queue until the
 * library posts a frame or error message or the deadline passes.
 */
#include <windows.h>

#include "message_window.h"

namespace quorix_tool {

// A message-only window: it receives posted messages and never shows.
MessageWindow::MessageWindow()
    : window_(reinterpret_cast<QuorixWindow>(
          CreateWindowExA(0, "STATIC", "quorix", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                          GetModuleHandleA(nullptr), nullptr))) {}

MessageWindow::~MessageWindow() {
  if (window_ != nullptr) DestroyWindow(reinterpret_cast<HWND>(window_));
}

bool MessageWindow::Wait(LibraryMessage& message, int32_t timeout_ms) {
  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(timeout_ms);
  for (;;) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // Only these two messages end the wait; every other message is dispatched so the thread's
      // windows keep working.
      if (msg.message == QUORIX_MSG_FRAME || msg.message == QUORIX_MSG_ERROR) {
        message = {msg.message, static_cast<uintptr_t>(msg.wParam),
                   static_cast<intptr_t>(msg.lParam)};
        return true;
      }
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    const ULONGLONG now = GetTickCount64();
    if (now >= deadline) return false;
    // Sleeps until input arrives or the time left runs out, then loops to drain the queue: a 500
    // ms timeout with 200 ms gone waits at most 300 ms.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(deadline - now), QS_ALLINPUT);
  }
}

}  // namespace quorix_tool
