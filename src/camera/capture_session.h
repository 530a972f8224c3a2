// The running continuous or trigger capture of one camera object: its thread, its run flag, the
// shared-section slot it claimed, its stream counters, and the one way it ends by itself when the
// device is lost or frames can no longer be read.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <optional>
#include <thread>

#include "camera/stream_statistics.h"
#include "common/mutex.h"

namespace quorix {

class CaptureSession {
 public:
  // What the session needs of the camera object that owns it.
  class Owner {
   public:
    // Tells the application that capture ended with `error`: a frame message with the error and
    // an entry in the error history.
    virtual void ReportCaptureEnd(int32_t error) = 0;
    // Finishes what lives only as long as capture does (a recording).
    virtual void FinishCaptureOutputs() = 0;
    virtual bool ClaimSlot(int32_t instance) = 0;
    virtual void ReleaseSlot(int32_t instance) = 0;

   protected:
    ~Owner() = default;
  };

  enum RunFlag : int32_t { kStopped = 0, kRunning = 1, kPaused = 2 };

  explicit CaptureSession(Owner& owner) : owner_(owner) {}
  ~CaptureSession();
  CaptureSession(const CaptureSession&) = delete;
  CaptureSession& operator=(const CaptureSession&) = delete;

  // Starts `loop` on the capture thread with the run flag at 1. False when the thread could not
  // be made (the flag is 0 again) or the session was retired. A thread that ended by itself is
  // joined first.
  bool Start(std::function<void()> loop) EXCLUDES(mutex_);
  // Stops the run and refuses every later start: the camera object's handle was released.
  void Retire() EXCLUDES(mutex_);
  // Run flag 0; wakes the thread's pauses. The thread ends at its next check.
  void RequestStop() EXCLUDES(mutex_);
  // Waits for the capture thread to end. Never call it holding a lock that thread takes.
  void Join();
  // Keeps the thread alive but idle (run flag 2), or lets it run again.
  void SetPaused(bool paused) EXCLUDES(mutex_);

  int32_t run_flag() const { return run_flag_.load(std::memory_order_acquire); }
  // True from a loss until the next stop: the thread has ended on its own.
  bool EndedByItself() const { return ended_by_itself_.load(std::memory_order_acquire); }

  // The capture thread's pause of `milliseconds` (0: none); returns early on a stop. False when
  // capture has been stopped.
  bool PauseUnlessStopped(int32_t milliseconds) EXCLUDES(mutex_);

  // The one path out of a running capture that the application did not ask for: the device is
  // gone or the frame stream failed. Called on the capture thread: run flag 0, `error` reported,
  // the capture outputs finished. The loop must end after it. Nothing happens when a stop is
  // already underway (the failure is the stop's own doing).
  void EndByItself(int32_t error) EXCLUDES(mutex_);

  // Claims the slot of `instance` for this run (false: another camera object holds it); the stop
  // releases exactly that slot.
  bool ClaimSlot(int32_t instance) EXCLUDES(mutex_);
  void ReleaseClaimedSlot() EXCLUDES(mutex_);

  StreamStatistics& statistics() { return statistics_; }
  const StreamStatistics& statistics() const { return statistics_; }

 private:
  Owner& owner_;
  Mutex mutex_;
  std::condition_variable run_changed_;  // wakes PauseUnlessStopped
  // Written under mutex_ (so a pause cannot miss a stop), read without it by the loops.
  std::atomic<int32_t> run_flag_{kStopped};
  std::atomic<bool> ended_by_itself_{false};
  std::optional<int32_t> claimed_slot_ GUARDED_BY(mutex_);
  bool retired_ GUARDED_BY(mutex_) = false;
  std::thread thread_;  // started and joined by application threads under the camera's control
  StreamStatistics statistics_;
};

}  // namespace quorix
