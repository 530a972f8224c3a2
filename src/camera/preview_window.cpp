/*
 * Runs the preview window's life. Place stores where the next window goes. Open, called by a
 * start, closes any old window, then creates a new one with a newly registered class and acquires
 * its drawing context. Close releases the context, destroys the window and unregisters the class.
 * SizeBuffer resizes the preview buffer to the client area under the frame lock. Draw runs with
 * that lock already held: it builds the preview picture and draws it as PlanPreview decides.
 */
#include "camera/preview_window.h"

#include <cstdio>
#include <cstdlib>

#include "camera/error_reporter.h"
#include "image/image_buffer.h"
#include "image/preview_picture.h"
#include "platform/clock.h"
#include "platform/preview_window.h"

namespace quorix {
namespace {

// Class names collide only if two starts meet in one millisecond with equal random numbers.
constexpr int kClassNameAttempts = 4;

platform::Picture PictureOf(const CImageBuffer& image) {
  return {image.dc(),     image.bits(),   image.width(),
          image.height(), image.stride(), image.bits_per_pixel()};
}

}  // namespace

void PreviewWindow::Place(QuorixWindow parent, int32_t x, int32_t y, int32_t width,
                          int32_t height) {
  parent_ = parent;
  placement_.x = x;
  placement_.y = y;
  placement_.width = width;
  placement_.height = height;
}

QuorixWindow PreviewWindow::Create() {
  bool registered = false;
  // A failed registration retries with a new name made from this object's address and the tick
  // count plus rand(). Each part prints as eight hex digits, so a name has 31 characters and fits
  // in 64.
  for (int attempt = 0; attempt < kClassNameAttempts && !registered; ++attempt) {
    char name[64];
    std::snprintf(
        name, sizeof name, "VideoRenderer_%08x_%08x",
        static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)),
        static_cast<unsigned>(platform::TickCountMs() + static_cast<uint32_t>(std::rand())));
    class_name_ = name;
    registered = platform::RegisterPreviewClass(class_name_);
  }
  if (!registered) {
    // An empty name keeps Close from unregistering a class that was never registered.
    class_name_.clear();
    return nullptr;
  }
  if (parent_ != nullptr) {
    return platform::CreatePreviewWindow(class_name_, parent_, placement_.x, placement_.y,
                                         placement_.width, placement_.height);
  }
  // With no parent and an all-zero placement, no window is made.
  if (placement_.x == 0 && placement_.y == 0 && placement_.width == 0 && placement_.height == 0) {
    return nullptr;
  }
  // Top-level: the client area is the capture size, centred on the screen. The placement only
  // decides that a window is made.
  const CaptureSettings::ImageSize size = settings_.image_size();
  platform::WindowRect frame{0, 0, size.width, size.height};
  if (!platform::TopLevelFrameFor(frame)) return nullptr;
  const platform::WindowRect screen = platform::ScreenRect();
  // This centres the frame on the screen. For example, with screen.right 1920 and a frame from -8
  // to 1368, x = (1920 - 8 - 1368) / 2 = 272.
  int32_t x = (screen.right + frame.left - frame.right) / 2;
  int32_t y = (screen.bottom + frame.top - frame.bottom) / 2;
  // A frame larger than the screen gives a negative position, which is clamped to 0.
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  return platform::CreatePreviewWindow(class_name_, nullptr, x, y, frame.right - frame.left,
                                       frame.bottom - frame.top);
}

int32_t PreviewWindow::Open() {
  // A running capture keeps the window it draws into (or its lack of one).
  if (settings_.running()) return 1;
  // An idle camera replaces a window left from an earlier start.
  Close();
  if (parent_ == nullptr && placement_.x == 0 && placement_.y == 0 && placement_.width == 0 &&
      placement_.height == 0) {
    return 1;  // capture without display
  }
  window_ = Create();
  // A context is acquired only when a window was created.
  if (window_ != nullptr) context_ = platform::AcquireWindowContext(window_);
  if (window_ == nullptr || context_ == nullptr) {
    errors_.Record(QUORIX_ERR_WINDOW);
    // Close releases whatever was made, whether class, window or context, so a failed open leaves
    // nothing registered.
    Close();
    return 0;
  }
  return 1;
}

void PreviewWindow::Close() {
  // The context is released before its window is destroyed, and the class is unregistered last.
  if (context_ != nullptr) platform::ReleaseWindowContext(window_, context_);
  context_ = nullptr;
  if (window_ != nullptr) platform::DestroyPreviewWindow(window_);
  window_ = nullptr;
  if (!class_name_.empty()) platform::UnregisterPreviewClass(class_name_);
  class_name_.clear();
}

void PreviewWindow::SizeBuffer(int32_t mode) {
  int32_t width = 0, height = 0;
  // If the window is hidden, has no context or has an empty client area, the buffer is left as it
  // is.
  if (!platform::IsWindowShown(window_) || context_ == nullptr ||
      !platform::WindowClientSize(window_, width, height) || width <= 0 || height <= 0) {
    return;
  }
  MutexLock frame(frames_.lock());
  CImageBuffer* preview = frames_.buffers().preview.get();
  // Modes 0 and 1 get an 8-bit buffer with a 256-entry gray ramp, and the other modes get a 24-bit
  // buffer. The table is set only when Create succeeded.
  const bool gray = mode == 0 || mode == 1;
  if (preview != nullptr && preview->Create(width, height, gray ? 8 : 24) && gray) {
    preview->SetColorTable(CImageBuffer::kColorTableGrayRamp, nullptr, 0, 256);
  }
}

void PreviewWindow::Draw(FrameStore& frames, int32_t mode) {
  CImageBuffer* picture = MakePreviewPicture(mode, frames.buffers());
  if (!platform::IsWindowShown(window_)) return;
  int32_t width = 0, height = 0;
  platform::WindowClientSize(window_, width, height);
  if (width <= 0 || height <= 0 || context_ == nullptr) return;
  const PreviewPlan plan = PlanPreview(mode, picture, width, height, frames.buffers());
  // kStretchFlipped draws the source turned over, kCopy draws it as it is, and kNothing leaves the
  // window untouched.
  switch (plan.how) {
    case PreviewDraw::kStretchFlipped:
      platform::DrawPictureTurnedOver(context_, PictureOf(*plan.source));
      break;
    case PreviewDraw::kCopy:
      platform::DrawPicture(context_, PictureOf(*plan.source));
      break;
    case PreviewDraw::kNothing:
      break;
  }
}

}  // namespace quorix
