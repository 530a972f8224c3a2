#include "camera/frame_queue.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <limits>
#include <new>

namespace quorix {
namespace {

// The offset of `size` in the record: what every caller's record holds at least.
constexpr uint32_t kMinimumRecordSize = 8;

QuorixExtFrame EndRecord(int32_t status) {
  QuorixExtFrame record{};
  record.size = sizeof record;
  record.status = status;
  return record;
}

}  // namespace

FrameLosses& FrameLosses::operator+=(const FrameLosses& more) {
  // Saturating: a record's 32-bit counts must not wrap on an absurdly long gap.
  const auto add = [](uint32_t a, uint32_t b) {
    return a > std::numeric_limits<uint32_t>::max() - b ? std::numeric_limits<uint32_t>::max()
                                                        : a + b;
  };
  no_buffer = add(no_buffer, more.no_buffer);
  overwritten = add(overwritten, more.overwritten);
  failed_read = add(failed_read, more.failed_read);
  return *this;
}

int32_t FrameQueue::SetMode(int32_t mode) {
  if (mode != QUORIX_EXT_QUEUE_OFF && mode != QUORIX_EXT_QUEUE_TOP_DOWN &&
      mode != QUORIX_EXT_QUEUE_BOTTOM_UP) {
    return QUORIX_EXT_ERR_ARGUMENT;
  }
  mode_.store(mode, std::memory_order_relaxed);
  return QUORIX_EXT_OK;
}

bool FrameQueue::OverlapsHeld(const uint8_t* data, int64_t size) const {
  // Compared as addresses: the buffers are unrelated allocations.
  const auto start = reinterpret_cast<uintptr_t>(data);
  const uintptr_t end = start + static_cast<uintptr_t>(size);
  const auto overlaps = [&](const Buffer& held) {
    if (held.data == nullptr) return false;
    const auto held_start = reinterpret_cast<uintptr_t>(held.data);
    return start < held_start + static_cast<uintptr_t>(held.size) && held_start < end;
  };
  if (filling_ && overlaps(*filling_)) return true;
  if (std::any_of(free_.begin(), free_.end(), overlaps)) return true;
  return std::any_of(filled_.begin(), filled_.end(),
                     [&](const Entry& entry) { return overlaps(entry.buffer); });
}

int32_t FrameQueue::Queue(void* buffer, int64_t size, int64_t idle_image_bytes) {
  if (buffer == nullptr || size <= 0) return QUORIX_EXT_ERR_ARGUMENT;
  auto* data = static_cast<uint8_t*>(buffer);
  // A range that wraps the address space is no buffer.
  if (static_cast<uint64_t>(size) >
      std::numeric_limits<uintptr_t>::max() - reinterpret_cast<uintptr_t>(data)) {
    return QUORIX_EXT_ERR_ARGUMENT;
  }
  try {
    MutexLock lock(mutex_);
    const int64_t needed = running_ ? run_image_bytes_ : idle_image_bytes;
    if (needed <= 0 || size < needed) return QUORIX_EXT_ERR_BUFFER_TOO_SMALL;
    if (OverlapsHeld(data, size)) return QUORIX_EXT_ERR_BUFFER_QUEUED;
    free_.push_back(Buffer{data, size});
  } catch (const std::bad_alloc&) {
    return QUORIX_EXT_ERR_MEMORY;
  }
  return QUORIX_EXT_OK;
}

void FrameQueue::CopyOut(const QuorixExtFrame& record, QuorixExtFrame* frame) {
  QuorixExtFrame full = record;
  full.size = frame->size;
  // A caller built against a shorter record gets only the fields it knows.
  std::memcpy(frame, &full, std::min<size_t>(frame->size, sizeof full));
}

int32_t FrameQueue::Wait(int32_t timeout_ms, QuorixExtFrame* frame) {
  if (frame == nullptr || frame->size < kMinimumRecordSize) return QUORIX_EXT_ERR_ARGUMENT;
  MutexLock lock(mutex_);
  const auto ready = [this]() REQUIRES(mutex_) { return !filled_.empty() || !running_; };
  if (timeout_ms < 0) {
    lock.Wait(changed_, ready);
  } else if (!lock.WaitFor(changed_, std::chrono::milliseconds(timeout_ms), ready)) {
    CopyOut(EndRecord(QUORIX_EXT_ERR_TIMEOUT), frame);
    return QUORIX_EXT_ERR_TIMEOUT;
  }
  if (filled_.empty()) {
    // Every buffer is back and the run is over: its end, with the losses after the last frame.
    QuorixExtFrame record = EndRecord(end_status_);
    record.lost_no_buffer = pending_losses_.no_buffer;
    record.lost_overwritten = pending_losses_.overwritten;
    record.lost_failed_read = pending_losses_.failed_read;
    record.lost_before = pending_losses_.total();
    pending_losses_ = FrameLosses{};
    CopyOut(record, frame);
    return end_status_;
  }
  const Entry entry = filled_.front();
  filled_.pop_front();
  CopyOut(entry.record, frame);
  return entry.record.status;
}

int32_t FrameQueue::Flush() {
  {
    MutexLock lock(mutex_);
    if (running_) return QUORIX_EXT_ERR_BUSY;
    free_.clear();
    filled_.clear();
    pending_losses_ = FrameLosses{};
  }
  changed_.notify_all();
  return QUORIX_EXT_OK;
}

void FrameQueue::BeginRun(int64_t image_bytes) {
  {
    MutexLock lock(mutex_);
    running_ = true;
    run_image_bytes_ = image_bytes;
    end_status_ = QUORIX_EXT_OK;
    pending_losses_ = FrameLosses{};
    // Too small for this run's images: back to the application, unwritten.
    for (auto it = free_.begin(); it != free_.end();) {
      if (it->size >= image_bytes) {
        ++it;
        continue;
      }
      Entry entry{*it, EndRecord(QUORIX_EXT_ERR_BUFFER_TOO_SMALL)};
      entry.record.buffer = it->data;
      entry.record.buffer_size = it->size;
      filled_.push_back(entry);
      it = free_.erase(it);
    }
  }
  changed_.notify_all();
}

void FrameQueue::AddLosses(const FrameLosses& losses) {
  if (losses.total() == 0) return;
  MutexLock lock(mutex_);
  pending_losses_ += losses;
}

std::optional<FrameQueue::Buffer> FrameQueue::TakeFree() {
  MutexLock lock(mutex_);
  if (free_.empty() || filling_) return std::nullopt;
  filling_ = free_.front();
  free_.pop_front();
  return filling_;
}

void FrameQueue::Publish(const Buffer& buffer, const QuorixExtFrame& record) {
  {
    MutexLock lock(mutex_);
    Entry entry{buffer, record};
    entry.record.buffer = buffer.data;
    entry.record.buffer_size = buffer.size;
    entry.record.lost_no_buffer = pending_losses_.no_buffer;
    entry.record.lost_overwritten = pending_losses_.overwritten;
    entry.record.lost_failed_read = pending_losses_.failed_read;
    entry.record.lost_before = pending_losses_.total();
    pending_losses_ = FrameLosses{};
    filling_.reset();
    try {
      filled_.push_back(entry);
    } catch (const std::bad_alloc&) {
      // The frame is lost; the buffer stays free when it can, else the library forgets it (it is
      // the application's memory either way, never written again).
      pending_losses_.no_buffer += 1;
      try {
        free_.push_front(buffer);
      } catch (const std::bad_alloc&) {
      }
      return;
    }
  }
  changed_.notify_all();
}

void FrameQueue::EndRun(int32_t status) {
  {
    MutexLock lock(mutex_);
    if (!running_) return;
    running_ = false;
    end_status_ = status;
    filling_.reset();
    bool first = true;
    // Out of memory, the buffers not yet listed are forgotten: never written again, only not
    // handed back.
    try {
      for (const Buffer& buffer : free_) {
        Entry entry{buffer, EndRecord(status)};
        entry.record.buffer = buffer.data;
        entry.record.buffer_size = buffer.size;
        if (first) {
          // The losses after the last frame go with the first record after it.
          entry.record.lost_no_buffer = pending_losses_.no_buffer;
          entry.record.lost_overwritten = pending_losses_.overwritten;
          entry.record.lost_failed_read = pending_losses_.failed_read;
          entry.record.lost_before = pending_losses_.total();
          pending_losses_ = FrameLosses{};
          first = false;
        }
        filled_.push_back(entry);
      }
    } catch (const std::bad_alloc&) {
    }
    free_.clear();
  }
  changed_.notify_all();
}

}  // namespace quorix
