#include <windows.h>

#include "platform/window_messages.h"

namespace quorix::platform {

bool PostWindowMessage(QuorixWindow window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
  // A null window posts to the calling thread's queue, as PostMessage itself does.
  return PostMessageA(reinterpret_cast<HWND>(window), message, static_cast<WPARAM>(wparam),
                      static_cast<LPARAM>(lparam)) != FALSE;
}

}  // namespace quorix::platform
