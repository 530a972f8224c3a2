// Records the live picture into an AVI file for a given time on a thread of its own. The capture
// thread announces each new finished image; the record thread wakes for it, has it converted
// under the camera's frame lock (by the frame source) and appends it outside that lock, so
// writing never stalls capture. At most one frame is taken per 10 ms. The file is finished
// (indexes, sizes, frame count, the rate measured up to the last frame written) when the time is
// up (with the first frame past it, or a grace period later when none comes); when capture ends
// for any reason; when the recording is stopped; and when a frame cannot be written (a full
// disk), which is also reported.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

#include "common/mutex.h"
#include "output/avi_writer.h"
#include "output/work_image.h"

namespace quorix {

class AviRecorder {
 public:
  // Fills the frame with the current finished image as ConvertAviFrame makes it. Runs on the
  // record thread and takes the frame lock itself; false when there is no image of the
  // recording's size.
  using FrameSource = std::function<bool(WorkImage& frame)>;
  // Runs on the record thread after a frame could not be written and the file was finished with
  // the frames before it.
  using WriteFailure = std::function<void()>;
  using Clock = uint32_t (*)();  // milliseconds, wrapping at 2^32

  enum class StartResult { kStarted, kFileFailed, kThreadFailed };

  static constexpr uint32_t kMinFrameIntervalMs = 10;
  // A recording ends with the first frame past its duration. When none comes, it ends this long
  // after the duration all the same (a stalled camera, a capture that delivers no more).
  static constexpr uint32_t kLastFrameGraceMs = 1000;

  // `clock` null: the system tick count. `riff_limit`: see AviWriter (tests make it small).
  explicit AviRecorder(Clock clock = nullptr, uint64_t riff_limit = AviWriter::kDefaultRiffLimit);
  AviRecorder(const AviRecorder&) = delete;
  AviRecorder& operator=(const AviRecorder&) = delete;
  ~AviRecorder() { Stop(); }

  // Stops (and finishes) a recording still running, opens `path` for frames of width x height
  // and starts the record thread. The duration counts from the first frame written (from the
  // start while none has come). Must not be called while holding the frame lock.
  StartResult Start(const char* path, int32_t width, int32_t height, uint16_t bit_depth,
                    uint32_t duration_ms, FrameSource source, WriteFailure on_failure = nullptr);
  // Called by the capture thread after every new finished image. Never waits for the recorder.
  void NotifyNewFrame();
  // Capture has ended (stopped, device lost, failed): no frame will come any more. The record
  // thread takes the image announced last, if it has not yet, and finishes the file at once.
  // Never waits: callable from the capture thread, with or without the frame lock.
  void CaptureEnded();
  // CaptureEnded, then waits until the file is finished and the thread has ended. Harmless when
  // idle. Must not be called while holding the frame lock.
  void Stop();

  bool recording() const { return recording_.load(std::memory_order_acquire); }
  // Frames appended to the current or last recording.
  uint32_t frames_written() const { return frames_written_.load(std::memory_order_acquire); }
  // Frames the capture finished from the recording's first frame to the last one it took: those
  // not written were passed over (the recorder takes the newest image when it is ready, at most
  // one per kMinFrameIntervalMs) or could not be converted.
  uint64_t frames_captured() const { return frames_captured_.load(std::memory_order_acquire); }

 private:
  // Longest single wait: a clock other than the system's (tests) is looked at this often.
  static constexpr uint32_t kMaxWaitMs = 100;

  enum class Wake { kFrame, kEnded };
  void StopLocked() REQUIRES(control_);
  void Run(uint32_t started_ms);
  // Waits for the next frame (its time in `frame_ms`), the end of capture, or the end of the
  // duration.
  Wake WaitForFrame(bool have_first, uint32_t first_ms, uint32_t started_ms, uint32_t& frame_ms);
  // Waits until `ms` have passed or capture has ended.
  void Pause(uint32_t ms);
  // Hundredths of frames per second over `elapsed_ms`, 0 when not measurable.
  static uint32_t RateFor(uint32_t frames, uint32_t elapsed_ms);

  // Start and Stop from several application threads; taken before wake_mutex_.
  Mutex control_ ACQUIRED_BEFORE(wake_mutex_);
  Clock clock_;
  AviWriter writer_;  // owned by the record thread while it runs
  FrameSource source_;
  WriteFailure on_failure_;
  uint32_t duration_ms_ = 0;
  std::thread thread_ GUARDED_BY(control_);

  // A leaf: never held while taking the frame lock or calling out.
  Mutex wake_mutex_;
  ConditionVariable wake_;
  bool frame_pending_ GUARDED_BY(wake_mutex_) = false;
  uint32_t frame_time_ms_ GUARDED_BY(wake_mutex_) = 0;  // when the pending image was announced
  bool capture_ended_ GUARDED_BY(wake_mutex_) = false;
  // New images announced since the start, and of those, before the recording's first frame.
  uint64_t frames_announced_ GUARDED_BY(wake_mutex_) = 0;
  uint64_t announced_before_first_ GUARDED_BY(wake_mutex_) = 0;

  std::atomic<bool> recording_{false};
  std::atomic<uint32_t> frames_written_{0};
  std::atomic<uint64_t> frames_captured_{0};
};

}  // namespace quorix
