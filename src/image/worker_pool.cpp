#include "image/worker_pool.h"

#include <algorithm>
#include <system_error>

namespace quorix {

WorkerPool::WorkerPool(int32_t threads) {
  const int32_t count = std::clamp(threads, 1, 64);
  workers_.reserve(static_cast<size_t>(count - 1));
  try {
    for (int32_t band = 1; band < count; ++band) {
      workers_.emplace_back([this, band] { WorkerLoop(band); });
    }
  } catch (const std::system_error&) {
    // Fewer threads than asked for: the bands follow the threads that exist.
  }
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  start_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

int32_t WorkerPool::DefaultThreadCount() {
  const unsigned processors = std::thread::hardware_concurrency();
  return std::clamp(static_cast<int32_t>(processors), 1, 64);
}

void WorkerPool::Run(Task task, void* context) {
  std::lock_guard<std::mutex> turn(run_turn_);
  const int32_t bands = thread_count();
  if (bands > 1) {
    std::lock_guard<std::mutex> lock(mutex_);
    task_ = task;
    context_ = context;
    pending_ = bands - 1;
    ++generation_;
  }
  if (bands > 1) start_.notify_all();
  task(context, 0, bands);
  if (bands > 1) {
    std::unique_lock<std::mutex> lock(mutex_);
    finished_.wait(lock, [this] { return pending_ == 0; });
  }
}

void WorkerPool::WorkerLoop(int32_t band) {
  uint64_t seen = 0;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    start_.wait(lock, [&] { return stopping_ || generation_ != seen; });
    if (stopping_) return;
    seen = generation_;
    const Task task = task_;
    void* const context = context_;
    const int32_t bands = thread_count();
    lock.unlock();
    task(context, band, bands);
    lock.lock();
    if (--pending_ == 0) finished_.notify_one();
  }
}

}  // namespace quorix
