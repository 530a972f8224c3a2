/*
 * Record stores the error and notifies only when a window is set; Post skips the history and
 * passes even a null window to the platform call.
 */
#include "camera/error_reporter.h"

#include "platform/window_messages.h"

namespace quorix {

int32_t ErrorReporter::Record(int32_t error) {
  history_.Push(error);
  if (window_ != nullptr) platform::PostWindowMessage(window_, QUORIX_MSG_ERROR, 0, error);
  return 1;
}

void ErrorReporter::Post(int32_t error) const {
  platform::PostWindowMessage(window_, QUORIX_MSG_ERROR, 0, error);
}

}  // namespace quorix
