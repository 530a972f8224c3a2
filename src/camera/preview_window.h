// The preview window that continuous and trigger capture draw into: its placement, its window
// class, creation, the picture buffer sized to it, drawing and end.
#pragma once

#include <cstdint>
#include <string>

#include "QuorixSdk.h"
#include "camera/capture_settings.h"
#include "camera/frame_store.h"
#include "common/mutex.h"
#include "common/relaxed.h"

namespace quorix {

class ErrorReporter;

class PreviewWindow {
 public:
  // x, y, width and height of the window: the camera object's fields.
  struct Placement {
    RelaxedInt& x;
    RelaxedInt& y;
    RelaxedInt& width;
    RelaxedInt& height;
  };

  PreviewWindow(Placement placement, const CaptureSettings& settings, FrameStore& frames,
                ErrorReporter& errors)
      : placement_(placement), settings_(settings), frames_(frames), errors_(errors) {}
  PreviewWindow(const PreviewWindow&) = delete;
  PreviewWindow& operator=(const PreviewWindow&) = delete;

  // Where the next window goes: a child of `parent` at the placement, or (no parent) a top-level
  // window the size of the capture, or none when the placement is all 0. Used by the next start.
  void Place(QuorixWindow parent, int32_t x, int32_t y, int32_t width, int32_t height);
  QuorixWindow window() const { return window_; }

  // Opens the window a start draws into, unless capture runs (it keeps its window, or its lack of
  // one) or no window is wanted; 0 after recording error 7.
  int32_t Open();
  void Close();
  // The picture buffer of colour mode `mode` at the window's client size.
  void SizeBuffer(int32_t mode) EXCLUDES(frames_.lock());
  // Draws the finished image of colour mode `mode` into the window, if it is shown.
  void Draw(FrameStore& frames, int32_t mode) REQUIRES(frames.lock());

 private:
  QuorixWindow Create();

  Placement placement_;
  const CaptureSettings& settings_;
  FrameStore& frames_;
  ErrorReporter& errors_;
  // Set and used by application threads under the capture control; the capture thread draws
  // into the window while it runs, and a stop ends it before the window goes.
  QuorixWindow parent_ = nullptr;
  QuorixWindow window_ = nullptr;
  void* context_ = nullptr;
  std::string class_name_;
};

}  // namespace quorix
