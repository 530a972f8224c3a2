// Linux-only exports: read back the off-screen preview window of a camera.
#include <algorithm>
#include <cstring>

#include "QuorixSdk.h"
#include "platform/posix/offscreen_windows.h"
#include "sdk/export_frame.h"

using quorix::CQuorix;
using quorix::WithCamera;

namespace {

// Copies at most capacity-1 bytes and then terminates, so a long class name or title is cut short;
// capacity must be at least 1.
void CopyText(char* target, size_t capacity, const std::string& text) {
  const size_t length = std::min(capacity - 1, text.size());
  std::memcpy(target, text.data(), length);
  target[length] = '\0';
}

}  // namespace

extern "C" {

QUORIX_API int32_t QuorixLinux_GetPreviewWindow(QuorixHandle camera,
                                                QuorixLinuxPreviewWindow* window) {
  // A null record returns 0 before the handle is looked up.
  if (window == nullptr) return 0;
  return WithCamera(camera, 0, [&](CQuorix& c) {
    quorix::platform::OffscreenWindowInfo info;
    // If the preview window cannot be described, the record is left untouched and 0 is returned.
    if (!quorix::platform::DescribeOffscreenWindow(c.preview_window(), info)) return 0;
    CopyText(window->class_name, sizeof window->class_name, info.class_name);
    CopyText(window->title, sizeof window->title, info.title);
    window->parent = info.parent;
    window->style = info.style;
    window->id = info.id;
    window->x = info.x;
    window->y = info.y;
    window->width = info.width;
    window->height = info.height;
    window->visible = info.visible ? 1 : 0;
    window->draws = info.draws;
    return 1;
  });
}

QUORIX_API int64_t QuorixLinux_ReadPreviewPixels(QuorixHandle camera, uint8_t* buffer,
                                                 int64_t size) {
  // The pixel result and any size checks come from ReadOffscreenWindowPixels; 0 is the result for
  // an unknown handle.
  return WithCamera(camera, int64_t{0}, [&](CQuorix& c) {
    return quorix::platform::ReadOffscreenWindowPixels(c.preview_window(), buffer, size);
  });
}

}  // extern "C"
