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
  // A frame taken from the ring after `passed_over` newer-frame skips.
  void FrameArrived(uint64_t passed_over) {
    delivered_.fetch_add(passed_over + 1, std::memory_order_relaxed);
    skipped_.fetch_add(passed_over, std::memory_order_relaxed);
  }
  // The frame that arrived last was converted: its sequence number is its place in the run.
  void FrameConverted() {
    converted_.fetch_add(1, std::memory_order_relaxed);
    last_sequence_.store(delivered_.load(std::memory_order_relaxed), std::memory_order_relaxed);
    last_arrival_us_.store(MonotonicMicroseconds(), std::memory_order_relaxed);
  }
  void ReadFailed() { failed_.fetch_add(1, std::memory_order_relaxed); }
  void ReadShort() { short_.fetch_add(1, std::memory_order_relaxed); }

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
