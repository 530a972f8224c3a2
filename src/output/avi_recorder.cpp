#include "output/avi_recorder.h"

#include <algorithm>
#include <chrono>
#include <new>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/clock.h"

namespace quorix {
namespace {

// The most frames a recording of `duration_ms` can take at one per kMinFrameIntervalMs, with
// room for the tick count's coarse steps and the image taken when capture ends.
uint64_t MaxFramesFor(uint32_t duration_ms) {
  return uint64_t{duration_ms} / AviRecorder::kMinFrameIntervalMs + 8;
}

}  // namespace

AviRecorder::AviRecorder(Clock clock, uint64_t riff_limit)
    : clock_(clock != nullptr ? clock : platform::TickCountMs), writer_(riff_limit) {}

AviRecorder::StartResult AviRecorder::Start(const char* path, int32_t width, int32_t height,
                                            uint16_t bit_depth, uint32_t duration_ms,
                                            FrameSource source, WriteFailure on_failure) {
  MutexLock lock(control_);
  StopLocked();
  if (writer_.Open(path, width, height, bit_depth, MaxFramesFor(duration_ms)) == 0) {
    return StartResult::kFileFailed;
  }
  source_ = std::move(source);
  on_failure_ = std::move(on_failure);
  duration_ms_ = duration_ms;
  frames_written_ = 0;
  frames_captured_ = 0;
  {
    MutexLock wake(wake_mutex_);
    frame_pending_ = false;
    capture_ended_ = false;
    frames_announced_ = 0;
  }
  recording_ = true;
  try {
    thread_ = std::thread(&AviRecorder::Run, this, clock_());
  } catch (const std::system_error&) {
    recording_ = false;
    writer_.Reset();
    return StartResult::kThreadFailed;
  }
  return StartResult::kStarted;
}

void AviRecorder::NotifyNewFrame() {
  if (!recording_.load(std::memory_order_acquire)) return;
  const uint32_t now = clock_();
  {
    MutexLock wake(wake_mutex_);
    frame_pending_ = true;
    frame_time_ms_ = now;
    ++frames_announced_;
  }
  wake_.notify_one();
}

void AviRecorder::CaptureEnded() {
  {
    MutexLock wake(wake_mutex_);
    capture_ended_ = true;
  }
  wake_.notify_one();
}

void AviRecorder::Stop() {
  MutexLock lock(control_);
  StopLocked();
}

void AviRecorder::StopLocked() {
  CaptureEnded();
  if (thread_.joinable()) thread_.join();
  source_ = nullptr;
  on_failure_ = nullptr;
}

uint32_t AviRecorder::RateFor(uint32_t frames, uint32_t elapsed_ms) {
  if (elapsed_ms == 0) return 0;
  const uint64_t rate = uint64_t{frames} * 100000 / elapsed_ms;
  return rate > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(rate);
}

AviRecorder::Wake AviRecorder::WaitForFrame(bool have_first, uint32_t first_ms, uint32_t started_ms,
                                            uint32_t& frame_ms) {
  MutexLock wake(wake_mutex_);
  for (;;) {
    // An image announced before capture ended still belongs to the recording.
    if (frame_pending_) {
      frame_pending_ = false;
      frame_ms = frame_time_ms_;
      // Every image announced up to this one belongs to the recording, written or not; the
      // first counts from itself.
      if (!have_first) announced_before_first_ = frames_announced_ - 1;
      frames_captured_.store(frames_announced_ - announced_before_first_,
                             std::memory_order_release);
      return Wake::kFrame;
    }
    if (capture_ended_) return Wake::kEnded;
    // Elapsed times rather than end times: immune to the tick count wrapping.
    const uint32_t elapsed = clock_() - (have_first ? first_ms : started_ms);
    const uint64_t limit = uint64_t{duration_ms_} + kLastFrameGraceMs;
    if (elapsed > limit) return Wake::kEnded;
    const uint64_t remaining = limit - elapsed + 1;
    wake.WaitOnceFor(wake_, std::chrono::milliseconds(std::min<uint64_t>(remaining, kMaxWaitMs)));
  }
}

void AviRecorder::Pause(uint32_t ms) {
  MutexLock wake(wake_mutex_);
  wake.WaitFor(wake_, std::chrono::milliseconds(ms),
               [this]() REQUIRES(wake_mutex_) { return capture_ended_; });
}

void AviRecorder::Run(uint32_t started_ms) {
  WorkImage frame;
  std::vector<uint32_t> frame_times;  // of the frames written, for the rate after a cut
  bool have_first = false, failed = false;
  uint32_t first_ms = 0, frame_ms = 0;
  while (WaitForFrame(have_first, first_ms, started_ms, frame_ms) == Wake::kFrame) {
    if (!have_first) {
      have_first = true;
      first_ms = frame_ms;
    }
    const auto picked_up = std::chrono::steady_clock::now();
    bool converted = false;
    try {
      converted = source_(frame);
    } catch (const std::bad_alloc&) {
      converted = false;  // this frame is skipped; the next may fit
    }
    if (converted && frame.pixels.size() == writer_.FrameBytes()) {
      if (writer_.WriteFrame(frame.pixels.data()) != 1) {
        failed = true;  // a full disk, or the file can take no more
        break;
      }
      try {
        frame_times.push_back(frame_ms);
      } catch (const std::bad_alloc&) {
        failed = true;
        break;
      }
      frames_written_.store(writer_.frame_count(), std::memory_order_release);
    }
    if (frame_ms - first_ms > duration_ms_) break;
    const auto since = std::chrono::steady_clock::now() - picked_up;
    const auto rest = std::chrono::milliseconds(kMinFrameIntervalMs) -
                      std::chrono::duration_cast<std::chrono::milliseconds>(since);
    if (rest.count() > 0) Pause(static_cast<uint32_t>(rest.count()));
  }
  // The rate is measured up to the last frame the file keeps (a full disk may cost some).
  const uint32_t kept =
      std::min<uint32_t>(writer_.Seal(), static_cast<uint32_t>(frame_times.size()));
  const uint32_t rate = kept == 0 ? 0 : RateFor(kept, frame_times[kept - 1] - first_ms);
  writer_.Finish(rate);
  frames_written_.store(kept, std::memory_order_release);
  recording_.store(false, std::memory_order_release);
  if (failed && on_failure_) on_failure_();
}

}  // namespace quorix
