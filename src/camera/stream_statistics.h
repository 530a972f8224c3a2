// Counters of one capture run: written by the capture thread, read by any thread without a lock.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "camera/frame_queue.h"
#include "platform/clock.h"

namespace quorix {

struct StreamStatisticsSnapshot {
  uint64_t frames_delivered = 0;
  uint64_t frames_converted = 0;
  uint64_t frames_skipped = 0;
  uint64_t failed_reads = 0;
  uint64_t short_reads = 0;
  uint64_t last_sequence = 0;
  uint64_t last_arrival_us = 0;
  uint64_t frames_queued = 0;
  uint64_t lost_no_buffer = 0;
  uint64_t lost_failed_read = 0;
};

class StreamStatistics {
 public:
  // At the start of a capture run, before its thread exists.
  void Reset() {
    for (auto& counter : counters_) counter.store(0, std::memory_order_relaxed);
    reads_seen_ = 0;
    failed_seen_ = 0;
  }

  // A frame was taken whose read was the `reads`-th of the run, `failed_reads` of those before it
  // having failed or come short. The frames between the one taken before and this one are lost:
  // the failed ones to their reads, the others overwritten or passed over in the ring. Returns
  // those losses. The capture thread alone calls it.
  FrameLosses FrameArrived(uint64_t reads, uint64_t failed_reads) {
    if (reads <= reads_seen_) reads = reads_seen_ + 1;  // never count a frame twice
    const uint64_t between = reads - reads_seen_ - 1;
    uint64_t failed = failed_reads > failed_seen_ ? failed_reads - failed_seen_ : 0;
    if (failed > between) failed = between;
    reads_seen_ = reads;
    if (failed_reads > failed_seen_) failed_seen_ = failed_reads;
    Add(kSkipped, between - failed);
    Add(kLostFailedRead, failed);
    Set(kDelivered, reads);
    return FrameLosses{0, Narrow(between - failed), Narrow(failed)};
  }
  // A frame of a run that reads every frame it gets (trigger capture).
  void NextFrameArrived() { FrameArrived(reads_seen_ + 1, failed_seen_); }
  // A frame the camera sent that did not arrive whole (a short read in trigger capture), or one
  // that arrived but could not be taken: lost to a failed read.
  void FrameLostToFailedRead(bool counted_as_delivered) {
    if (!counted_as_delivered) {
      ++reads_seen_;
      Set(kDelivered, reads_seen_);
    }
    Add(kLostFailedRead, 1);
  }
  // The frame that arrived last was converted: `sequence` is its number.
  void FrameConverted(uint64_t sequence, uint64_t arrival_us) {
    Add(kConverted, 1);
    Set(kLastSequence, sequence);
    Set(kLastArrival, arrival_us);
  }
  void FrameQueued() { Add(kQueued, 1); }
  void FrameLostNoBuffer() { Add(kLostNoBuffer, 1); }
  void ReadFailed() { Add(kFailedReads, 1); }
  // Short reads of continuous capture are counted by the frame transfer; the capture thread
  // copies its count. Trigger capture counts its own.
  void SetShortReads(uint64_t count) { Set(kShortReads, count); }
  void AddShortRead() { Add(kShortReads, 1); }

  StreamStatisticsSnapshot Snapshot() const {
    StreamStatisticsSnapshot s;
    s.frames_delivered = Get(kDelivered);
    s.frames_converted = Get(kConverted);
    s.frames_skipped = Get(kSkipped);
    s.failed_reads = Get(kFailedReads);
    s.short_reads = Get(kShortReads);
    s.last_sequence = Get(kLastSequence);
    s.last_arrival_us = Get(kLastArrival);
    s.frames_queued = Get(kQueued);
    s.lost_no_buffer = Get(kLostNoBuffer);
    s.lost_failed_read = Get(kLostFailedRead);
    return s;
  }

 private:
  enum Counter : size_t {
    kDelivered,
    kConverted,
    kSkipped,
    kFailedReads,
    kShortReads,
    kLastSequence,
    kLastArrival,
    kQueued,
    kLostNoBuffer,
    kLostFailedRead,
    kCounters
  };

  static uint32_t Narrow(uint64_t n) {
    return n > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(n);
  }
  void Add(Counter c, uint64_t n) { counters_[c].fetch_add(n, std::memory_order_relaxed); }
  void Set(Counter c, uint64_t v) { counters_[c].store(v, std::memory_order_relaxed); }
  uint64_t Get(Counter c) const { return counters_[c].load(std::memory_order_relaxed); }

  std::array<std::atomic<uint64_t>, kCounters> counters_{};
  // The capture thread's own: the reads of the newest frame taken, and the failed ones up to it.
  uint64_t reads_seen_ = 0;
  uint64_t failed_seen_ = 0;
};

}  // namespace quorix
