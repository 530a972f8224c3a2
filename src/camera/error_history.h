// The newest 20 error numbers of one camera, newest first.
#pragma once

#include <array>
#include <cstdint>

#include "common/mutex.h"

namespace quorix {

class ErrorHistory {
 public:
  static constexpr int kDepth = 20;

  // Entry 0 becomes `error`; the oldest entry falls off.
  void Push(int32_t error) EXCLUDES(mutex_);
  // Removes and returns entry 0; 0 once the history is exhausted.
  int32_t Pop() EXCLUDES(mutex_);

 private:
  // Application threads and the capture thread record into one history; a leaf lock keeps the
  // entries whole and is never held while anything else is locked.
  Mutex mutex_;
  std::array<int32_t, kDepth> errors_ GUARDED_BY(mutex_){};
};

}  // namespace quorix
