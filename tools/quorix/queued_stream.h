// Continuous capture through the library's frame queue: buffers of the tool's own, frames taken
// in arrival order with their sequence numbers, and the account of gaps and losses.
#pragma once

#include <cstdint>
#include <vector>

#include "QuorixExt.h"
#include "session.h"

namespace quorix_tool {

// What the records said: frames taken, sequence gaps and the frames lost by reason.
struct QueueAccount {
  uint64_t frames = 0;
  uint64_t gaps = 0;  // places where a sequence number was skipped
  uint64_t lost_no_buffer = 0;
  uint64_t lost_overwritten = 0;
  uint64_t lost_failed_read = 0;
  uint64_t first_sequence = 0;
  uint64_t last_sequence = 0;
  uint64_t first_arrival_us = 0;
  uint64_t last_arrival_us = 0;

  uint64_t lost() const { return lost_no_buffer + lost_overwritten + lost_failed_read; }
  // The camera's own pace: sequence numbers per second between the first and the last frame
  // taken, whatever was passed over between them. 0 before two frames.
  double camera_rate() const {
    return last_arrival_us > first_arrival_us
               ? static_cast<double>(last_sequence - first_sequence) * 1e6 /
                     static_cast<double>(last_arrival_us - first_arrival_us)
               : 0.0;
  }
};

// How frames are started: at the camera's own pace, or one per trigger.
enum class CaptureStart { kContinuous, kTrigger };

class QueuedStream {
 public:
  // Queues `buffers` buffers of one image of the current settings and starts capture.
  QueuedStream(Session& session, int32_t buffers, bool every_frame,
               CaptureStart start = CaptureStart::kContinuous);
  // Stops capture if it still runs.
  ~QueuedStream();
  QueuedStream(const QueuedStream&) = delete;
  QueuedStream& operator=(const QueuedStream&) = delete;

  // The next frame within `timeout_ms`: QUORIX_EXT_OK with `frame` filled (give it back with
  // Requeue), QUORIX_EXT_ERR_TIMEOUT, or the status that ended capture.
  int32_t Next(int32_t timeout_ms, QuorixExtFrame& frame);
  void Requeue(const QuorixExtFrame& frame);
  // Stops capture and takes every buffer back, counting the losses reported after the last frame.
  void Stop();

  const QueueAccount& account() const { return account_; }

 private:
  void Count(const QuorixExtFrame& frame);

  Session& session_;
  std::vector<std::vector<uint8_t>> buffers_;
  QueueAccount account_;
  bool running_ = false;
};

}  // namespace quorix_tool
