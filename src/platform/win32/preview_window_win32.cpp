/*
 * Creates a preview window on Windows and draws into it. A class is registered under a name the
 * caller chooses, and windows of that class are made as children of an application window or as
 * top-level windows. Pictures are copied into a window through a device context taken with
 * AcquireWindowContext and given back with ReleaseWindowContext. The window procedure leaves every
 * message to the default handling.
 */
#include <windows.h>

#include "platform/preview_window.h"

namespace quorix::platform {
namespace {

HWND AsWindow(QuorixWindow window) {
  return reinterpret_cast<HWND>(window);
}

// The frames are drawn from the capture thread; the window paints nothing itself.
LRESULT CALLBACK PreviewWindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcA(window, message, wparam, lparam);
}

}  // namespace

bool RegisterPreviewClass(const std::string& class_name) {
  WNDCLASSEXA window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.style = 0;
  window_class.lpfnWndProc = PreviewWindowProcedure;
  window_class.hInstance = GetModuleHandleA(nullptr);
  window_class.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  // With a black background brush, the default erase paints black wherever no frame has been
  // drawn.
  window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  window_class.lpszClassName = class_name.c_str();
  return RegisterClassExA(&window_class) != 0;
}

void UnregisterPreviewClass(const std::string& class_name) {
  // Must name the same instance used at registration, the program's own module.
  UnregisterClassA(class_name.c_str(), GetModuleHandleA(nullptr));
}

WindowRect ScreenRect() {
  return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

bool TopLevelFrameFor(WindowRect& rect) {
  RECT frame{rect.left, rect.top, rect.right, rect.bottom};
  // Grows a client rectangle into the outer rectangle that a top-level preview window needs, so
  // that its client area gets the requested size.
  if (!AdjustWindowRectEx(&frame, kTopLevelPreviewStyle, FALSE, 0)) return false;
  rect = {frame.left, frame.top, frame.right, frame.bottom};
  return true;
}

QuorixWindow CreatePreviewWindow(const std::string& class_name, QuorixWindow parent, int32_t x,
                                 int32_t y, int32_t width, int32_t height) {
  // A non-null parent makes a child window with kChildPreviewId as its control id; otherwise the
  // window is top-level and has no menu.
  const bool child = parent != nullptr;
  HWND window = CreateWindowExA(
      0, class_name.c_str(), child ? kChildPreviewTitle : kTopLevelPreviewTitle,
      child ? kChildPreviewStyle : kTopLevelPreviewStyle, x, y, width, height, AsWindow(parent),
      child ? reinterpret_cast<HMENU>(static_cast<INT_PTR>(kChildPreviewId)) : nullptr,
      GetModuleHandleA(nullptr), nullptr);
  if (window == nullptr) return nullptr;
  SetFocus(window);
  ShowWindow(window, SW_SHOW);
  // A window that fails its first paint is destroyed, so the caller gets null and no window is
  // left behind.
  if (!UpdateWindow(window)) {
    DestroyWindow(window);
    return nullptr;
  }
  return reinterpret_cast<QuorixWindow>(window);
}

void DestroyPreviewWindow(QuorixWindow window) {
  if (window != nullptr) DestroyWindow(AsWindow(window));
}

void* AcquireWindowContext(QuorixWindow window) {
  // Each context taken here must go back through ReleaseWindowContext with the same window.
  return window != nullptr ? GetDC(AsWindow(window)) : nullptr;
}

void ReleaseWindowContext(QuorixWindow window, void* context) {
  if (context != nullptr) ReleaseDC(AsWindow(window), static_cast<HDC>(context));
}

bool IsWindowShown(QuorixWindow window) {
  return window != nullptr && IsWindowVisible(AsWindow(window));
}

bool WindowClientSize(QuorixWindow window, int32_t& width, int32_t& height) {
  RECT client{};
  if (window == nullptr || !GetClientRect(AsWindow(window), &client)) {
    // Both sizes are zeroed on failure, so callers do not keep stale values.
    width = height = 0;
    return false;
  }
  width = client.right - client.left;
  height = client.bottom - client.top;
  return true;
}

// Copies upward from source row picture.height: with a height of 480, source row 479 lands on
// window row 0.
bool DrawPictureTurnedOver(void* window_context, const Picture& picture) {
  if (window_context == nullptr || picture.context == nullptr) return false;
  // A negative source height turns the bottom-up bitmap over.
  return StretchBlt(static_cast<HDC>(window_context), 0, 0, picture.width, picture.height,
                    static_cast<HDC>(picture.context), 0, picture.height, picture.width,
                    -picture.height, SRCCOPY) != FALSE;
}

bool DrawPicture(void* window_context, const Picture& picture) {
  if (window_context == nullptr || picture.context == nullptr) return false;
  // Copies unscaled, with the picture's top-left corner at the window's top-left corner.
  return BitBlt(static_cast<HDC>(window_context), 0, 0, picture.width, picture.height,
                static_cast<HDC>(picture.context), 0, 0, SRCCOPY) != FALSE;
}

}  // namespace quorix::platform
