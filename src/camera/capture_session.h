// The running continuous or trigger capture of one camera object: its thread and the loops it
// runs, its run flag, the shared-section slot it claimed, where its frames go (the delivery
// target, the frame queue, the frame record a frame message points at), its frame rate, losses
// and stream counters, and the one way it ends by itself when the device is lost
// or frames can no longer be read. A run works from the preparation it started with.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <optional>
#include <thread>

#include "QuorixExt.h"
#include "QuorixSdk.h"
#include "camera/capture_settings.h"
#include "camera/frame_queue.h"
#include "camera/frame_store.h"
#include "camera/stream_statistics.h"
#include "common/mutex.h"

namespace quorix {

class CImageBuffer;
class CQuorixM41TQPLDSdk;
class ErrorReporter;
class PreviewWindow;
struct FrameStamp;

class CaptureSession {
 public:
  // What the session needs of the camera object that owns it.
  class Owner {
   public:
    virtual bool ClaimSlot(int32_t instance) = 0;
    virtual void ReleaseSlot(int32_t instance) = 0;
    // Finishes what lives only as long as capture does (a recording).
    virtual void FinishCaptureOutputs() = 0;
    // The frame in the raw buffer of `mode` into the mode's finished image.
    virtual void ConvertFrame(FrameStore& frames, int32_t mode) REQUIRES(frames.lock()) = 0;
    // A new finished image is there (the recorder's new-frame flag).
    virtual void NotifyRecorder() = 0;

   protected:
    ~Owner() = default;
  };

  enum RunFlag : int32_t { kStopped = 0, kRunning = 1, kPaused = 2 };

  // `device` may be null until the camera object is initialised; no run starts without it.
  CaptureSession(Owner& owner, const std::unique_ptr<CQuorixM41TQPLDSdk>& device,
                 FrameStore& frames, FrameQueue& queue, PreviewWindow& preview,
                 ErrorReporter& errors, const CaptureSettings& settings);
  ~CaptureSession();
  CaptureSession(const CaptureSession&) = delete;
  CaptureSession& operator=(const CaptureSession&) = delete;

  // Start the continuous (trigger) loop of `run` on the capture thread with the run flag at 1.
  // False when the thread could not be made (the flag is 0 again) or the session was retired. A
  // thread that ended by itself is joined first. Continuous capture starts a new frame rate.
  bool StartContinuous(const PreparedCapture& run) EXCLUDES(mutex_);
  bool StartTrigger(const PreparedCapture& run) EXCLUDES(mutex_);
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

  // Claims the slot of `instance` for this run (false: another camera object holds it); the stop
  // releases exactly that slot.
  bool ClaimSlot(int32_t instance) EXCLUDES(mutex_);
  void ReleaseClaimedSlot() EXCLUDES(mutex_);

  StreamStatistics& statistics() { return statistics_; }
  const StreamStatistics& statistics() const { return statistics_; }

  // ---- delivery (frame_delivery.cpp) ----
  // False when memory for the frame record ran out (then frames are delivered without one).
  bool has_frame_record() const { return frame_info_ != nullptr; }
  // Where the next frames go: frame messages to `window`, copies into `buffer` of `size` bytes
  // (rows top-down when `top_down_rows` is not 0). Null and 0: nowhere but the queue.
  void SetTarget(QuorixWindow window, uint8_t* buffer, int32_t size, int32_t top_down_rows)
      EXCLUDES(frames_.lock());
  // A capture run of colour mode `mode` is about to start: the queue takes images of its
  // finished size, and no losses are counted yet.
  void BeginDelivery(int32_t mode) EXCLUDES(frames_.lock());
  // `image` into `buffer`; on failure error 3, recorded and posted as a frame message. 1 or 0.
  int32_t CopyImage(const CImageBuffer& image, int32_t top_down_rows, uint8_t* buffer,
                    int32_t size);
  void PostFrameError(int32_t error) const;

 private:
  enum class Loop { kContinuous, kTrigger };
  bool Start(Loop loop, const PreparedCapture& run) EXCLUDES(mutex_);

  // ---- the capture thread (capture_loops.cpp) ----
  void PreviewLoop(const PreparedCapture& run) EXCLUDES(frames_.lock());
  void TriggerLoop(const PreparedCapture& run) EXCLUDES(frames_.lock());
  // Converts the raw frame now in the raw buffer and hands it on. False when the copy into the
  // application's buffer failed (no frame-ready message then).
  bool FinishFrame(const PreparedCapture& run, int32_t frame_rate_tenths, const FrameStamp& stamp)
      REQUIRES(frames_.lock());
  void UpdateFrameRate();

  // ---- the capture thread's delivery (frame_delivery.cpp) ----
  // The frame record's fields of a run of `mode` whose raw frame is `raw`.
  void FillFrameInfo(const CImageBuffer& raw, int32_t mode, int32_t frame_rate_tenths)
      REQUIRES(frames_.lock());
  // The finished `image` of colour mode `mode` into the queue, the records and the application's
  // buffer. False when the copy into that buffer failed (no frame-ready message then).
  bool Deliver(const CImageBuffer& image, int32_t mode, const FrameStamp& stamp)
      REQUIRES(frames_.lock());
  // The finished image into the frame queue's oldest free buffer, when the queue is on.
  void QueueFinishedImage(const CImageBuffer& image, const QuorixExtFrame& record);
  // Frames lost between two converted ones, for the records (and the queue when it is on).
  void NoteLosses(const FrameLosses& losses);
  // A frame that could not be taken or copied from the device: error 8, and capture goes on.
  void ReportFailedFrame();
  void PostFrameReady() const;
  // The capture thread's pause of `milliseconds` (0: none); returns early on a stop. False when
  // capture has been stopped.
  bool PauseUnlessStopped(int32_t milliseconds) EXCLUDES(mutex_);
  // The one path out of a running capture that the application did not ask for: the device is
  // gone or the frame stream failed. Called on the capture thread: run flag 0, `error` reported
  // (history first, then the frame message and the queue's waiters), the capture outputs
  // finished. The loop must end after it. Nothing happens when a stop is already underway (the
  // failure is the stop's own doing).
  void EndByItself(int32_t error) EXCLUDES(mutex_);

  Owner& owner_;
  const std::unique_ptr<CQuorixM41TQPLDSdk>& device_;
  FrameStore& frames_;
  FrameQueue& queue_;
  PreviewWindow& preview_;
  ErrorReporter& errors_;
  const CaptureSettings& settings_;

  Mutex mutex_;
  std::condition_variable run_changed_;  // wakes PauseUnlessStopped
  // Written under mutex_ (so a pause cannot miss a stop), read without it by the loops.
  std::atomic<int32_t> run_flag_{kStopped};
  std::atomic<bool> ended_by_itself_{false};
  std::optional<int32_t> claimed_slot_ GUARDED_BY(mutex_);
  bool retired_ GUARDED_BY(mutex_) = false;
  StreamStatistics statistics_;
  // The delivery target: written under the frame lock, read by the capture thread under it (the
  // window also without).
  std::atomic<QuorixWindow> callback_window_{nullptr};
  uint8_t* app_buffer_ GUARDED_BY(frames_.lock()) = nullptr;
  int32_t app_buffer_size_ GUARDED_BY(frames_.lock()) = 0;
  int32_t app_top_down_rows_ GUARDED_BY(frames_.lock()) = 0;
  // Outlives the camera: messages read after release still point at it. Null only when memory
  // ran out.
  QuorixFrameInfo* const frame_info_;
  // The capture thread's: frames lost since the last converted one.
  FrameLosses losses_since_converted_;
  // The capture thread's frame rate window; reset before a continuous run's thread starts.
  uint32_t frame_counter_ = 0;
  uint32_t rate_window_start_ = 0;
  std::thread thread_;  // started and joined by application threads under the capture control
};

}  // namespace quorix
