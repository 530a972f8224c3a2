// Records the live picture into an AVI file for a given time on a thread of its own. The capture
// thread announces each new finished image; the record thread picks it up within 10 ms, has it
// converted under the camera's frame lock (by the frame source) and appends it outside that lock,
// so writing never stalls capture. When the time is up, or when the recording is stopped early,
// the file is finished: index, sizes, frame count and the measured rate.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include "output/avi_writer.h"
#include "output/work_image.h"

namespace quorix {

class AviRecorder {
 public:
  // Fills the frame with the current finished image as ConvertAviFrame makes it. Runs on the
  // record thread and takes the frame lock itself; false when there is no image of the
  // recording's size.
  using FrameSource = std::function<bool(WorkImage& frame)>;
  using Clock = uint32_t (*)();  // milliseconds, wrapping at 2^32

  enum class StartResult { kStarted, kFileFailed, kThreadFailed };

  explicit AviRecorder(Clock clock = nullptr);  // null: the system tick count
  AviRecorder(const AviRecorder&) = delete;
  AviRecorder& operator=(const AviRecorder&) = delete;
  ~AviRecorder() { Stop(); }

  // Stops (and finishes) a recording still running, opens `path` for frames of width x height
  // and starts the record thread. Must not be called while holding the frame lock.
  StartResult Start(const char* path, int32_t width, int32_t height, uint16_t bit_depth,
                    uint32_t duration_ms, FrameSource source);
  // Called by the capture thread after every new finished image.
  void NotifyNewFrame() { new_frame_.store(true, std::memory_order_release); }
  // Ends the recording at the next poll, finishes the file and waits for the thread. Harmless
  // when idle. Must not be called while holding the frame lock.
  void Stop();

  bool recording() const { return recording_.load(std::memory_order_acquire); }
  // Frames appended to the current or last recording.
  uint32_t frames_written() const { return frames_written_.load(std::memory_order_acquire); }

 private:
  static constexpr uint32_t kPollMs = 10;

  void StopLocked();
  void Run();
  // Hundredths of frames per second over `elapsed_ms`, 0 when not measurable.
  static uint32_t RateFor(uint32_t frames, uint32_t elapsed_ms);

  std::mutex control_;  // Start and Stop from several application threads
  Clock clock_;
  AviWriter writer_;  // owned by the record thread while it runs
  FrameSource source_;
  uint32_t duration_ms_ = 0;
  std::thread thread_;
  std::atomic<bool> recording_{false};
  std::atomic<bool> new_frame_{false};
  std::atomic<uint32_t> frames_written_{0};
};

}  // namespace quorix
