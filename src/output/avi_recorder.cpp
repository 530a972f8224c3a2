#include "output/avi_recorder.h"

#include <chrono>
#include <new>
#include <system_error>
#include <utility>

#include "platform/clock.h"

namespace quorix {

AviRecorder::AviRecorder(Clock clock) : clock_(clock != nullptr ? clock : platform::TickCountMs) {}

AviRecorder::StartResult AviRecorder::Start(const char* path, int32_t width, int32_t height,
                                            uint16_t bit_depth, uint32_t duration_ms,
                                            FrameSource source) {
  std::lock_guard<std::mutex> lock(control_);
  StopLocked();
  if (writer_.Open(path, width, height, bit_depth) == 0) return StartResult::kFileFailed;
  source_ = std::move(source);
  duration_ms_ = duration_ms;
  frames_written_ = 0;
  new_frame_ = false;
  recording_ = true;
  try {
    thread_ = std::thread(&AviRecorder::Run, this);
  } catch (const std::system_error&) {
    recording_ = false;
    writer_.Reset();
    return StartResult::kThreadFailed;
  }
  return StartResult::kStarted;
}

void AviRecorder::Stop() {
  std::lock_guard<std::mutex> lock(control_);
  StopLocked();
}

void AviRecorder::StopLocked() {
  recording_.store(false, std::memory_order_release);
  if (thread_.joinable()) thread_.join();
  source_ = nullptr;
}

uint32_t AviRecorder::RateFor(uint32_t frames, uint32_t elapsed_ms) {
  if (elapsed_ms == 0) return 0;
  const uint64_t rate = uint64_t{frames} * 100000 / elapsed_ms;
  return rate > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(rate);
}

void AviRecorder::Run() {
  WorkImage frame;
  bool started = false;
  uint32_t start_ms = 0, last_frame_ms = 0;
  while (recording_.load(std::memory_order_acquire)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    if (!new_frame_.exchange(false, std::memory_order_acq_rel)) continue;
    const uint32_t now = clock_();
    if (!started) {
      started = true;
      start_ms = now;
    }
    bool converted = false;
    try {
      converted = source_(frame);
    } catch (const std::bad_alloc&) {
      converted = false;  // this frame is skipped; the next may fit
    }
    if (converted && frame.pixels.size() == writer_.FrameBytes() &&
        writer_.WriteFrame(frame.pixels.data()) == 1) {
      last_frame_ms = now;
      frames_written_.store(writer_.frame_count(), std::memory_order_release);
    }
    // Elapsed time rather than an end time: immune to the tick count wrapping.
    if (now - start_ms > duration_ms_) {
      writer_.Finish(RateFor(writer_.frame_count(), now - start_ms));
      recording_.store(false, std::memory_order_release);
    }
  }
  // Stopped before its time (preview stopped, camera closed): finished all the same, with the
  // rate measured up to the last frame written.
  if (writer_.is_open()) writer_.Finish(RateFor(writer_.frame_count(), last_frame_ms - start_ms));
}

}  // namespace quorix
