// The preview window: its class, creation, placement, drawing and end.
#include <cstdio>
#include <cstdlib>

#include "camera/capture_modes.h"
#include "camera/quorix.h"
#include "image/image_buffer.h"
#include "image/preview_picture.h"
#include "platform/clock.h"
#include "platform/preview_window.h"

namespace quorix {
namespace {

// Class names collide only if two starts meet in one millisecond with equal random numbers.
constexpr int kClassNameAttempts = 4;

// Packs the buffer's device context, pixels, size, stride and depth into the platform picture that
// the draw calls take.
platform::Picture PictureOf(const CImageBuffer& image) {
  return {image.dc(),     image.bits(),   image.width(),
          image.height(), image.stride(), image.bits_per_pixel()};
}

}  // namespace

// Only stores the placement; CreatePreviewWindow reads it when a later start opens the window.
int32_t CQuorix::SetPreviewWindow(QuorixWindow parent, int32_t x, int32_t y, int32_t width,
                                  int32_t height) {
  if (!HasDevice()) {
    RecordError(QUORIX_ERR_NOT_READY);
    return 0;
  }
  // The five values change together under the control lock, so a start that holds that lock never
  // reads a half-updated placement.
  MutexLock control(control_.lock());
  preview_parent_ = parent;
  preview_x = x;
  preview_y = y;
  preview_width = width;
  preview_height = height;
  return 1;
}

QuorixWindow CQuorix::CreatePreviewWindow() {
  bool registered = false;
  // Each name joins the low 32 bits of the object's address with the tick count plus a random
  // number; the loop stops at the first name that registers, after at most kClassNameAttempts
  // tries.
  for (int attempt = 0; attempt < kClassNameAttempts && !registered; ++attempt) {
    char name[64];
    std::snprintf(
        name, sizeof name, "VideoRenderer_%08x_%08x",
        static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)),
        static_cast<unsigned>(platform::TickCountMs() + static_cast<uint32_t>(std::rand())));
    window_class_name_ = name;
    registered = platform::RegisterPreviewClass(window_class_name_);
  }
  if (!registered) {
    // Cleared so that ClosePreviewWindow does not unregister a class that was never registered.
    window_class_name_.clear();
    return nullptr;
  }
  if (preview_parent_ != nullptr) {
    return platform::CreatePreviewWindow(window_class_name_, preview_parent_, preview_x, preview_y,
                                         preview_width, preview_height);
  }
  // Without a parent, an all-zero placement means no window at all.
  if (preview_x == 0 && preview_y == 0 && preview_width == 0 && preview_height == 0) {
    return nullptr;
  }
  // Top-level: the client area is the capture size, centred on the screen. The placement only
  // decides that a window is made.
  const int32_t divisor = SubSampleDivisor(sub_sample);
  // The client area is the capture size after sub-sampling, for example 1280 by 1024 with divisor
  // 2 giving 640 by 512; TopLevelFrameFor turns this into the frame that sizes the window, and a
  // failure there makes no window.
  platform::WindowRect frame{0, 0, capture_window.effective_width / divisor,
                             capture_window.effective_height / divisor};
  if (!platform::TopLevelFrameFor(frame)) return nullptr;
  const platform::WindowRect screen = platform::ScreenRect();
  // Centres the frame on the screen: with screen.right 1920, left -8 and right 648 the width is
  // 656 and x is (1920 - 656) / 2 = 632.
  int32_t x = (screen.right + frame.left - frame.right) / 2;
  int32_t y = (screen.bottom + frame.top - frame.bottom) / 2;
  // A window wider or taller than the screen would get a negative position; clamping to 0 keeps
  // its top-left corner on screen.
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  return platform::CreatePreviewWindow(window_class_name_, nullptr, x, y, frame.right - frame.left,
                                       frame.bottom - frame.top);
}

int32_t CQuorix::OpenPreviewWindow() {
  // A running capture keeps the window it draws into (or its lack of one).
  if (CaptureRunning()) return 1;
  // An idle camera replaces a window left from an earlier start.
  ClosePreviewWindow();
  if (preview_parent_ == nullptr && preview_x == 0 && preview_y == 0 && preview_width == 0 &&
      preview_height == 0) {
    return 1;  // capture without display
  }
  preview_window_ = CreatePreviewWindow();
  if (preview_window_ != nullptr)
    preview_context_ = platform::AcquireWindowContext(preview_window_);
  // A window made without a context is also undone; ClosePreviewWindow releases only the handles
  // that are set.
  if (preview_window_ == nullptr || preview_context_ == nullptr) {
    RecordError(QUORIX_ERR_WINDOW);
    ClosePreviewWindow();
    return 0;
  }
  return 1;
}

// The context is released before its window is destroyed, and the window is destroyed before its
// class is unregistered; each handle is cleared, so a second call does nothing.
void CQuorix::ClosePreviewWindow() {
  if (preview_context_ != nullptr)
    platform::ReleaseWindowContext(preview_window_, preview_context_);
  preview_context_ = nullptr;
  if (preview_window_ != nullptr) platform::DestroyPreviewWindow(preview_window_);
  preview_window_ = nullptr;
  if (!window_class_name_.empty()) platform::UnregisterPreviewClass(window_class_name_);
  window_class_name_.clear();
}

// Sizes the preview buffer to the window's client area and does nothing while the window is
// hidden, has no context or reports a size of zero or less. Modes 0 and 1 get an 8-bit buffer with
// a 256-entry gray ramp, every other mode 24 bits. The frame lock is held while the buffer is
// recreated.
void CQuorix::SizePreviewBuffer(int32_t mode) {
  int32_t width = 0, height = 0;
  if (!platform::IsWindowShown(preview_window_) || preview_context_ == nullptr ||
      !platform::WindowClientSize(preview_window_, width, height) || width <= 0 || height <= 0) {
    return;
  }
  MutexLock frame(frames_.lock());
  CImageBuffer* preview = frames_.buffers().preview.get();
  const bool gray = mode == 0 || mode == 1;
  if (preview != nullptr && preview->Create(width, height, gray ? 8 : 24) && gray) {
    preview->SetColorTable(CImageBuffer::kColorTableGrayRamp, nullptr, 0, 256);
  }
}

void CQuorix::DrawPreview(FrameStore& frames) {
  const int32_t mode = image_color_mode();
  // The preview picture is made before the visibility check, so it is built even while the window
  // is hidden.
  CImageBuffer* picture = MakePreviewPicture(mode, frames.buffers());
  if (!platform::IsWindowShown(preview_window_)) return;
  int32_t width = 0, height = 0;
  platform::WindowClientSize(preview_window_, width, height);
  if (width <= 0 || height <= 0 || preview_context_ == nullptr) return;
  // PlanPreview chooses both the source buffer and how it is drawn; kNothing leaves the window as
  // it is.
  const PreviewPlan plan = PlanPreview(mode, picture, width, height, frames.buffers());
  switch (plan.how) {
    case PreviewDraw::kStretchFlipped:
      platform::DrawPictureTurnedOver(preview_context_, PictureOf(*plan.source));
      break;
    case PreviewDraw::kCopy:
      platform::DrawPicture(preview_context_, PictureOf(*plan.source));
      break;
    case PreviewDraw::kNothing:
      break;
  }
}

}  // namespace quorix
