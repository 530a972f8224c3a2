// A small fixed set of worker threads that run one task in bands: the frame conversion splits its
// steps into row bands on them. Made once (with the camera), never per frame; idle workers sleep
// on a condition variable and cost nothing; the destructor stops and joins them.
#pragma once

#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "common/mutex.h"

namespace quorix {

class WorkerPool {
 public:
  using Task = void (*)(void* context, int32_t band, int32_t bands);

  // `threads` counts the caller of Run too: 1 makes no worker thread. Limited to 1..64.
  explicit WorkerPool(int32_t threads);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // One per processor, at least 1.
  static int32_t DefaultThreadCount();

  int32_t thread_count() const { return static_cast<int32_t>(workers_.size()) + 1; }

  // Runs task(context, band, thread_count()) once for every band and returns when all have
  // finished. The calling thread and the workers take the bands in turn, whichever is free first,
  // so a worker that the system starts late costs no more than its share. Calls from several
  // threads take turns.
  void Run(Task task, void* context);

  // The same for any callable f(band, bands), without allocating.
  template <typename F>
  void RunBands(F& f) {
    Run([](void* c, int32_t band, int32_t bands) { (*static_cast<F*>(c))(band, bands); }, &f);
  }

 private:
  void WorkerLoop();
  // Runs bands of the current Run until none is left to take; mutex_ is held around it and let go
  // while a band runs.
  void TakeBands() REQUIRES(mutex_);

  Mutex run_turn_ ACQUIRED_BEFORE(mutex_);  // one Run at a time
  Mutex mutex_;
  ConditionVariable start_;
  ConditionVariable finished_;
  Task task_ GUARDED_BY(mutex_) = nullptr;
  void* context_ GUARDED_BY(mutex_) = nullptr;
  uint64_t generation_ GUARDED_BY(mutex_) = 0;  // counts Runs; wakes the workers for each
  int32_t next_band_ GUARDED_BY(mutex_) = 0;    // the next band of the current Run to take
  int32_t done_bands_ GUARDED_BY(mutex_) = 0;   // bands of the current Run finished
  bool stopping_ GUARDED_BY(mutex_) = false;
  std::vector<std::thread> workers_;  // fixed after construction
};

// The process's pool of one thread per processor, shared by every camera that converts frames (and
// saves them): cameras take turns on all the cores instead of each starting threads of its own and
// crowding the processors with more threads than they have. Made when first asked for; its threads
// stop when the last holder lets it go (as a camera closes, never while the library unloads, where
// joining threads could hang).
std::shared_ptr<WorkerPool> SharedWorkerPool();

// Rows [first, end) of band `band` of `bands` over rows [0, rows): contiguous, in order, sizes
// differing by at most one.
struct RowBand {
  int32_t first;
  int32_t end;
};
constexpr RowBand BandRows(int32_t rows, int32_t band, int32_t bands) {
  return {static_cast<int32_t>(static_cast<int64_t>(rows) * band / bands),
          static_cast<int32_t>(static_cast<int64_t>(rows) * (band + 1) / bands)};
}

}  // namespace quorix
