/*
 * Implements a fixed thread pool. Each Run publishes its task under mutex_ and bumps generation_
 * to wake the workers. The caller and the workers then claim band numbers from next_band_, and
 * each band runs with the mutex released. The thread that finishes the last band signals
 * finished_, which Run waits on. SharedWorkerPool hands out one pool per process through a
 * weak_ptr, so a new pool is built after the last holder lets the old one go.
 */
#include "image/worker_pool.h"

#include <algorithm>
#include <system_error>

namespace quorix {

WorkerPool::WorkerPool(int32_t threads) {
  // The caller counts as one thread, so count - 1 workers are started. For example, 8 gives 7
  // workers.
  const int32_t count = std::clamp(threads, 1, 64);
  workers_.reserve(static_cast<size_t>(count - 1));
  try {
    // A failed thread start ends the loop, and thread_count() then reports the workers that did
    // start, plus one.
    for (int32_t i = 1; i < count; ++i) workers_.emplace_back([this] { WorkerLoop(); });
  } catch (const std::system_error&) {
    // Fewer threads than asked for: the bands follow the threads that exist.
  }
}

WorkerPool::~WorkerPool() {
  {
    MutexLock lock(mutex_);
    // Set under the mutex so that a worker cannot test its wait predicate and then miss the
    // notify.
    stopping_ = true;
  }
  start_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

std::shared_ptr<WorkerPool> SharedWorkerPool() {
  static Mutex mutex;
  static std::weak_ptr<WorkerPool> shared GUARDED_BY(mutex);
  MutexLock lock(mutex);
  // lock() gives null once the last shared_ptr is gone, and a fresh pool is made in that case.
  std::shared_ptr<WorkerPool> pool = shared.lock();
  if (pool == nullptr) {
    pool = std::make_shared<WorkerPool>(WorkerPool::DefaultThreadCount());
    shared = pool;
  }
  return pool;
}

int32_t WorkerPool::DefaultThreadCount() {
  const unsigned processors = std::thread::hardware_concurrency();
  return std::clamp(static_cast<int32_t>(processors), 1, 64);
}

void WorkerPool::Run(Task task, void* context) {
  // run_turn_ serialises the callers, because task_ and the counters can describe only one Run at
  // a time.
  MutexLock turn(run_turn_);
  const int32_t bands = thread_count();
  if (bands == 1) {
    // With a single thread the caller runs the only band itself, without touching mutex_.
    task(context, 0, 1);
    return;
  }
  MutexLock lock(mutex_);
  task_ = task;
  context_ = context;
  next_band_ = 0;
  done_bands_ = 0;
  // Each worker compares generation_ with the last value it saw, so this bump wakes every sleeping
  // worker for the new Run.
  ++generation_;
  start_.notify_all();
  TakeBands();
  // Waits even after the caller's own bands are done, because a worker may still be running a band
  // it took.
  lock.Wait(finished_, [this, bands]() REQUIRES(mutex_) { return done_bands_ == bands; });
}

void WorkerPool::TakeBands() {
  const int32_t bands = thread_count();
  while (next_band_ < bands) {
    // The band is claimed under the mutex, so no band runs twice.
    const int32_t band = next_band_++;
    // task_ and context_ are read while the mutex is still held, because they are guarded by it
    // and the band itself runs unlocked.
    const Task task = task_;
    void* const context = context_;
    {
      MutexUnlock unlocked(mutex_);
      task(context, band, bands);
    }
    // Only the thread that completes the last band notifies, which matches the count Run waits
    // for.
    if (++done_bands_ == bands) finished_.notify_one();
  }
}

void WorkerPool::WorkerLoop() {
  uint64_t seen = 0;
  MutexLock lock(mutex_);
  for (;;) {
    // seen starts at 0, like generation_, so a new worker sleeps until the first Run.
    lock.Wait(start_, [&]() REQUIRES(mutex_) { return stopping_ || generation_ != seen; });
    if (stopping_) return;
    seen = generation_;
    // Late for a Run that is already finished or fully taken: nothing left, back to sleep.
    TakeBands();
  }
}

}  // namespace quorix
