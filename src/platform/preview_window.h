// The preview window: a window of the library's own into which the capture thread draws each
// finished frame. On Windows a real window (child of the application's window or top-level); on
// Linux an off-screen picture with the same geometry that tests can read back.
#pragma once

#include <cstdint>
#include <string>

#include "QuorixSdk.h"

namespace quorix::platform {

struct WindowRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

inline constexpr const char* kChildPreviewTitle = "ActiveMovie Window";
inline constexpr const char* kTopLevelPreviewTitle = "Active Window";
inline constexpr int32_t kChildPreviewId = 6540;
inline constexpr uint32_t kChildPreviewStyle = 0x52000000;     // child, visible, clip children
inline constexpr uint32_t kTopLevelPreviewStyle = 0x16CF0000;  // overlapped, visible, clipping

// Registers a window class of this name whose procedure handles nothing itself. False on failure.
bool RegisterPreviewClass(const std::string& class_name);
void UnregisterPreviewClass(const std::string& class_name);

// Width and height of the primary screen in pixels.
WindowRect ScreenRect();
// Widens a client rectangle to the outer rectangle of a top-level preview window. False on
// failure.
bool TopLevelFrameFor(WindowRect& rect);

// Creates, shows, focuses and updates a window of a registered class: a child of `parent` at
// the given rectangle when `parent` is not null, else a top-level window. Null on failure.
QuorixWindow CreatePreviewWindow(const std::string& class_name, QuorixWindow parent, int32_t x,
                                 int32_t y, int32_t width, int32_t height);
void DestroyPreviewWindow(QuorixWindow window);

// Drawing context of the window's client area; null on failure.
void* AcquireWindowContext(QuorixWindow window);
void ReleaseWindowContext(QuorixWindow window, void* context);

bool IsWindowShown(QuorixWindow window);
// Client area size; false (and 0 x 0) for an unknown window.
bool WindowClientSize(QuorixWindow window, int32_t& width, int32_t& height);

// A picture to draw: an image buffer's drawing context (Windows) and its pixels (Linux). Rows are
// in memory order; GDI shows memory row 0 at the bottom. 8-bit pictures use a gray ramp.
struct Picture {
  void* context = nullptr;
  const uint8_t* bits = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  int32_t stride = 0;
  int32_t bits_per_pixel = 0;
};

// Draws the picture at (0, 0) at its own size turned over, memory row 0 at the top.
bool DrawPictureTurnedOver(void* window_context, const Picture& picture);
// Copies the picture to (0, 0) as GDI shows it, memory row 0 at the bottom.
bool DrawPicture(void* window_context, const Picture& picture);

}  // namespace quorix::platform
