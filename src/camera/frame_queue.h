// The frame queue of one camera: buffers of the application's memory that capture fills in the
// order frames arrive, handed back with each frame's record. Application threads queue and wait;
// the capture thread takes free buffers, fills them outside the lock and publishes them.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <optional>

#include "QuorixExt.h"
#include "common/mutex.h"

namespace quorix {

// Frames lost before the next one handed over, by reason.
struct FrameLosses {
  uint32_t no_buffer = 0;
  uint32_t overwritten = 0;
  uint32_t failed_read = 0;

  FrameLosses& operator+=(const FrameLosses& more);
  uint32_t total() const { return no_buffer + overwritten + failed_read; }
};

class FrameQueue {
 public:
  struct Buffer {
    uint8_t* data = nullptr;
    int64_t size = 0;
  };

  FrameQueue() = default;
  FrameQueue(const FrameQueue&) = delete;
  FrameQueue& operator=(const FrameQueue&) = delete;

  // ---- application side; each returns QUORIX_EXT_OK or a QUORIX_EXT_ERR_ status ----
  int32_t SetMode(int32_t mode);
  int32_t mode() const { return mode_.load(std::memory_order_relaxed); }
  // `idle_image_bytes`: one image of the current settings, the size a buffer needs while no run
  // is under way (a run checks against its own image).
  int32_t Queue(void* buffer, int64_t size, int64_t idle_image_bytes) EXCLUDES(mutex_);
  int32_t Wait(int32_t timeout_ms, QuorixExtFrame* frame) EXCLUDES(mutex_);
  // Forgets every buffer; refused (busy) while a run is under way.
  int32_t Flush() EXCLUDES(mutex_);

  // ---- capture side ----
  // A run starts with images of `image_bytes`: free buffers too small for them go back.
  void BeginRun(int64_t image_bytes) EXCLUDES(mutex_);
  void AddLosses(const FrameLosses& losses) EXCLUDES(mutex_);
  // The oldest free buffer, now the capture thread's to fill; none when no buffer is free.
  std::optional<Buffer> TakeFree() EXCLUDES(mutex_);
  // A filled buffer goes out with `record` (geometry, sequence, time) and the losses before it.
  void Publish(const Buffer& buffer, const QuorixExtFrame& record) EXCLUDES(mutex_);
  // The run ended with `status` (stopped, camera lost, released): every free buffer goes back
  // with it and waiters wake. Later ends of the same run change nothing.
  void EndRun(int32_t status) EXCLUDES(mutex_);

 private:
  struct Entry {
    Buffer buffer;  // data null: the end status itself
    QuorixExtFrame record;
  };

  bool OverlapsHeld(const uint8_t* data, int64_t size) const REQUIRES(mutex_);
  // Fills `frame` (up to its size) from `record`, with the buffer and losses of the entry.
  static void CopyOut(const QuorixExtFrame& record, QuorixExtFrame* frame);

  mutable Mutex mutex_;
  std::condition_variable changed_;
  std::atomic<int32_t> mode_{QUORIX_EXT_QUEUE_OFF};
  std::deque<Buffer> free_ GUARDED_BY(mutex_);
  std::optional<Buffer> filling_ GUARDED_BY(mutex_);
  std::deque<Entry> filled_ GUARDED_BY(mutex_);
  FrameLosses pending_losses_ GUARDED_BY(mutex_);
  bool running_ GUARDED_BY(mutex_) = false;
  int64_t run_image_bytes_ GUARDED_BY(mutex_) = 0;
  int32_t end_status_ GUARDED_BY(mutex_) = QUORIX_EXT_ERR_STOPPED;
};

}  // namespace quorix
