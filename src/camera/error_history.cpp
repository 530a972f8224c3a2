/*
 * A fixed array used as a stack: Push shifts the entries toward the end and drops the last, and
 * Pop shifts them back and fills the end with 0.
 */
#include "camera/error_history.h"

#include <algorithm>

namespace quorix {

void ErrorHistory::Push(int32_t error) {
  MutexLock lock(mutex_);
  std::move_backward(errors_.begin(), errors_.end() - 1, errors_.end());
  errors_[0] = error;
}

int32_t ErrorHistory::Pop() {
  MutexLock lock(mutex_);
  const int32_t newest = errors_[0];
  std::move(errors_.begin() + 1, errors_.end(), errors_.begin());
  errors_[kDepth - 1] = 0;
  return newest;
}

}  // namespace quorix
