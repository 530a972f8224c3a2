// Counters of one capture run: written by the capture thread, read by any thread without a lock.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace quorix {

struct StreamStatisticsSnapshot {
  uint64_t frames_delivered = 0;
  uint64_t frames_converted = 0;
  uint64_t frames_skipped = 0;
  uint64_t failed_reads = 0;
  uint64_t short_reads = 0;
  uint64_t last_sequence = 0;
  uint64_t last_arrival_us = 0;
};

class StreamStatistics {
 public:
  // At the start of a capture run, before its thread exists.
  void Reset() {
    for (auto* counter : {&delivered_, &converted_, &skipped_, &failed_, &short_, &last_sequence_,
                          &last_arrival_us_}) {
      counter->store(0, std::memory_order_relaxed);
    }
  }
  // The frame with place `sequence` (1, 2, ...) in the run was taken: the camera delivered every
  // frame up to it, and those between the previous one taken and it were passed over (also
  // frames overwritten while the consumer lagged the ring). The capture thread alone calls it.
  void FrameArrived(uint64_t sequence) {
    const uint64_t previous = delivered_.load(std::memory_order_relaxed);
    if (sequence <= previous) sequence = previous + 1;  // never count a frame twice
    skipped_.fetch_add(sequence - previous - 1, std::memory_order_relaxed);
    delivered_.store(sequence, std::memory_order_relaxed);
  }
  // A frame of a run that takes every frame it gets (trigger capture).
  void NextFrameArrived() { FrameArrived(delivered_.load(std::memory_order_relaxed) + 1); }
  // The frame that arrived last was converted: its sequence number is its place in the run.
  void FrameConverted() {
    converted_.fetch_add(1, std::memory_order_relaxed);
    last_sequence_.store(delivered_.load(std::memory_order_relaxed), std::memory_order_relaxed);
    last_arrival_us_.store(MonotonicMicroseconds(), std::memory_order_relaxed);
  }
  void ReadFailed() { failed_.fetch_add(1, std::memory_order_relaxed); }
  // Short reads are counted by the frame transfer; the capture thread copies its count.
  void SetShortReads(uint64_t count) { short_.store(count, std::memory_order_relaxed); }

  StreamStatisticsSnapshot Snapshot() const {
    StreamStatisticsSnapshot s;
    s.frames_delivered = delivered_.load(std::memory_order_relaxed);
    s.frames_converted = converted_.load(std::memory_order_relaxed);
    s.frames_skipped = skipped_.load(std::memory_order_relaxed);
    s.failed_reads = failed_.load(std::memory_order_relaxed);
    s.short_reads = short_.load(std::memory_order_relaxed);
    s.last_sequence = last_sequence_.load(std::memory_order_relaxed);
    s.last_arrival_us = last_arrival_us_.load(std::memory_order_relaxed);
    return s;
  }

  static uint64_t MonotonicMicroseconds() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
  }

 private:
  std::atomic<uint64_t> delivered_{0};
  std::atomic<uint64_t> converted_{0};
  std::atomic<uint64_t> skipped_{0};
  std::atomic<uint64_t> failed_{0};
  std::atomic<uint64_t> short_{0};
  std::atomic<uint64_t> last_sequence_{0};
  std::atomic<uint64_t> last_arrival_us_{0};
};

}  // namespace quorix
