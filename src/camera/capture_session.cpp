/*
 * Starts, pauses, stops and joins one capture thread and ends its run when the device is lost.
 * Application threads change `run_flag_` under `mutex_` and then notify `run_changed_`, so a loop
 * sleeping in PauseUnlessStopped never misses a stop. `retired_` blocks every later Start. Join
 * must follow RequestStop or Retire before anything the loops use is torn down.
 */
#include "camera/capture_session.h"

#include <system_error>

#include "camera/error_reporter.h"
#include "camera/frame_info_records.h"
#include "platform/clock.h"

namespace quorix {

CaptureSession::CaptureSession(Owner& owner, const std::unique_ptr<CQuorixM41TQPLDSdk>& device,
                               FrameStore& frames, FrameQueue& queue, PreviewWindow& preview,
                               ErrorReporter& errors, const CaptureSettings& settings)
    : owner_(owner),
      device_(device),
      frames_(frames),
      queue_(queue),
      preview_(preview),
      errors_(errors),
      settings_(settings),
      frame_info_(AcquireFrameInfoRecord()) {}

// Stop and join come before the record is released, because the capture thread's delivery writes
// into `frame_info_` until the thread ends.
CaptureSession::~CaptureSession() {
  RequestStop();
  Join();
  ReleaseFrameInfoRecord(frame_info_);
}

// The rate window starts now. For example, 30 frames over 1200 ms give 30 * 10000 / 1200 = 250,
// that is 25.0 frames per second in tenths.
bool CaptureSession::StartContinuous(const PreparedCapture& run) {
  frame_counter_ = 0;
  rate_window_start_ = platform::TickCountMs();
  settings_.frame_rate = 0;
  return Start(Loop::kContinuous, run);
}

bool CaptureSession::StartTrigger(const PreparedCapture& run) {
  return Start(Loop::kTrigger, run);
}

bool CaptureSession::Start(Loop loop, const PreparedCapture& run) {
  // Assigning to a still-joinable `std::thread` calls std::terminate, so a thread that ended by
  // itself is joined first.
  Join();
  {
    MutexLock lock(mutex_);
    // The retired check and the flag change share the mutex, so a Retire cannot slip between them.
    if (retired_) return false;
    run_flag_.store(kRunning, std::memory_order_release);
  }
  statistics_.Reset();
  ended_by_itself_ = false;
  try {
    thread_ = std::thread([this, loop, run] {
      if (loop == Loop::kContinuous) {
        PreviewLoop(run);
      } else {
        TriggerLoop(run);
      }
    });
  } catch (const std::system_error&) {
    MutexLock lock(mutex_);
    run_flag_.store(kStopped, std::memory_order_release);
    return false;
  }
  return true;
}

void CaptureSession::RequestStop() {
  {
    MutexLock lock(mutex_);
    run_flag_.store(kStopped, std::memory_order_release);
  }
  run_changed_.notify_all();
}

void CaptureSession::Retire() {
  {
    MutexLock lock(mutex_);
    retired_ = true;
  }
  RequestStop();
}

void CaptureSession::Join() {
  if (!thread_.joinable()) return;
  // Joining the calling thread itself would throw `resource_deadlock_would_occur`.
  if (thread_.get_id() == std::this_thread::get_id()) {
    // A stop from inside the loop's own callbacks: the thread ends right after it returns.
    thread_.detach();
    return;
  }
  thread_.join();
  // This is reached only after a real join, so a detached thread keeps `ended_by_itself_` set.
  ended_by_itself_ = false;
}

void CaptureSession::SetPaused(bool paused) {
  {
    MutexLock lock(mutex_);
    // A pause or resume arriving after a stop must not bring the run back.
    if (run_flag_.load(std::memory_order_relaxed) == kStopped) return;
    run_flag_.store(paused ? kPaused : kRunning, std::memory_order_release);
  }
  run_changed_.notify_all();
}

bool CaptureSession::PauseUnlessStopped(int32_t milliseconds) {
  MutexLock lock(mutex_);
  // A negative wait counts as none. The predicate ends the wait early on a stop and also guards
  // against spurious wakeups.
  lock.WaitFor(run_changed_, std::chrono::milliseconds(milliseconds < 0 ? 0 : milliseconds),
               [this] { return run_flag_.load(std::memory_order_relaxed) == kStopped; });
  return run_flag_.load(std::memory_order_relaxed) != kStopped;
}

void CaptureSession::EndByItself(int32_t error) {
  {
    MutexLock lock(mutex_);
    if (run_flag_.load(std::memory_order_relaxed) == kStopped) return;
    run_flag_.store(kStopped, std::memory_order_release);
    ended_by_itself_ = true;
  }
  run_changed_.notify_all();
  errors_.Record(error);  // first: the history holds it when the frame message arrives
  PostFrameError(error);
  queue_.EndRun(QUORIX_EXT_ERR_CAMERA_LOST);
  owner_.FinishCaptureOutputs();
}

bool CaptureSession::ClaimSlot(int32_t instance) {
  MutexLock lock(mutex_);
  if (!owner_.ClaimSlot(instance)) return false;
  claimed_slot_ = instance;
  return true;
}

void CaptureSession::ReleaseClaimedSlot() {
  MutexLock lock(mutex_);
  // Releasing twice, or without a claim, does nothing.
  if (!claimed_slot_) return;
  owner_.ReleaseSlot(*claimed_slot_);
  claimed_slot_.reset();
}

}  // namespace quorix
