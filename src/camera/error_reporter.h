// Where a camera object's errors go: its history (Quorix_GetLastError pops it) and, when the
// application gave one, its notification window.
#pragma once

#include <cstdint>

#include "QuorixSdk.h"
#include "camera/error_history.h"

namespace quorix {

class ErrorReporter {
 public:
  // Set once by initialisation, before any other thread sees the camera.
  void SetWindow(QuorixWindow window) { window_ = window; }
  QuorixWindow window() const { return window_; }

  // Keeps `error` in the history and posts it to the notification window, if there is one. 1.
  int32_t Record(int32_t error);
  // Posts `error` without recording it, also with no notification window (then to the calling
  // thread's queue).
  void Post(int32_t error) const;
  // Record, then the failure result 0.
  int32_t Fail(int32_t error) {
    Record(error);
    return 0;
  }
  // The newest error, removed from the history; 0 once it is exhausted.
  int32_t Pop() { return history_.Pop(); }

 private:
  QuorixWindow window_ = nullptr;
  ErrorHistory history_;
};

}  // namespace quorix
