// Frame transfer of CQRXSdkLib: geometry and frame memory, single captures on a kept handle, and
// continuous transfer by a thread that fills a ring of frames for one consumer.
#include <algorithm>
#include <cstring>
#include <limits>

#include "device/qrx_sdk_lib.h"
#include "platform/clock.h"
#include "platform/thread_priority.h"

namespace quorix {
namespace {

// Frames are sized for two bytes per pixel whatever the current mode, so a mode switch needs no
// new memory. Larger frames than this are refused as out of memory.
constexpr int64_t kMaxFramePixels = std::numeric_limits<int32_t>::max() / 2;

}  // namespace

int32_t CQRXSdkLib::SetFrameGeometry(int32_t total_width, int32_t horizontal_start,
                                     int32_t effective_width, int32_t total_lines,
                                     int32_t vertical_start, int32_t effective_lines,
                                     int32_t buffer_count) {
  // Starts are checked too: a window reaching outside the frame would read past its memory.
  if (total_width <= 0 || effective_width <= 0 || effective_width > total_width ||
      horizontal_start < 0 || horizontal_start > total_width - effective_width) {
    return 3;
  }
  if (total_lines <= 0 || effective_lines <= 0 || vertical_start < 0 ||
      vertical_start > total_lines - effective_lines) {
    return 4;
  }
  if (buffer_count < 2) return 1;
  MutexLock lock(control_mutex_);
  if (finished_.load() == 0) return kDeviceTransferRunning;  // the thread writes the ring
  const int64_t pixels =
      (static_cast<int64_t>(total_width) * (vertical_start + effective_lines) + 1023) / 1024 * 1024;
  if (pixels > kMaxFramePixels) return 7;
  FreeFrameBuffers();
  total_width_ = total_width;
  horizontal_start_ = horizontal_start;
  effective_width_ = effective_width;
  total_lines_ = total_lines;
  vertical_start_ = vertical_start;
  effective_lines_ = effective_lines;
  buffer_count_ = buffer_count;
  frame_length_ = static_cast<int32_t>(pixels);
  const size_t bytes = static_cast<size_t>(pixels) * 2;
  capture_buffer_ = FrameMemory(bytes);
  if (!capture_buffer_) return 7;
  for (int32_t i = 0; i < buffer_count; ++i) {
    ring_.emplace_back(bytes);
    if (!ring_.back()) {
      FreeFrameBuffers();
      return 7;
    }
  }
  {
    MutexLock ring_lock(ring_mutex_);
    slot_sequence_.assign(static_cast<size_t>(buffer_count), 0);
    slot_stamps_.assign(static_cast<size_t>(buffer_count), FrameStamp{});
  }
  SetFrameLength();
  return 0;
}

void CQRXSdkLib::FreeFrameBuffers() {
  capture_buffer_ = FrameMemory();
  ring_.clear();
  MutexLock ring_lock(ring_mutex_);
  slot_sequence_.clear();
  slot_stamps_.clear();
}

int32_t CQRXSdkLib::CopyFrame(uint8_t* destination, const uint8_t* source) const {
  const size_t pixel = static_cast<size_t>(BytesPerPixel());
  if (effective_width_ == total_width_ && effective_lines_ == total_lines_ &&
      horizontal_start_ == 0 && vertical_start_ == 0) {
    std::memcpy(
        destination, source,
        static_cast<size_t>(effective_width_) * static_cast<size_t>(effective_lines_) * pixel);
    return 0;
  }
  const size_t row_bytes = static_cast<size_t>(effective_width_) * pixel;
  for (int32_t line = 0; line < effective_lines_; ++line) {
    const size_t first =
        static_cast<size_t>(vertical_start_ + line) * static_cast<size_t>(total_width_) +
        static_cast<size_t>(horizontal_start_);
    std::memcpy(destination + static_cast<size_t>(line) * row_bytes, source + first * pixel,
                row_bytes);
  }
  return 0;
}

// ---- single capture ----

int32_t CQRXSdkLib::CaptureOne() {
  last_capture_short_ = false;
  if (!capture_buffer_) return kDeviceTransferFailed;
  const uint32_t size = static_cast<uint32_t>(frame_length_ * BytesPerPixel());
  if (capture_handle_ == 0) {
    capture_handle_ = OpenSelectedDevice();
    if (capture_handle_ == 0) return kDeviceNoHandle;
  }
  SendCommand(PrepareTransferBlock());
  CommandBlock request = RequestFrameBlock();
  uint32_t count = 0;
  PipeTransfer(capture_handle_, kPipeCommand, kBlockSize, request.bytes.data(), &count, true);
  const int32_t result = PipeTransfer(capture_handle_, kPipeImage, size, capture_buffer_.data(),
                                      &count, true, alternate_capture_);
  last_capture_short_ = result == 0 && count != size;
  if (result == 0) {
    ++captures_;
    const uint64_t number = port_.LastFrameNumber(capture_handle_);
    captured_stamp_ = FrameStamp{number != 0 ? number : captures_, captures_, 0,
                                 platform::MonotonicMicroseconds()};
  }
  if (result == 0 && count == size) return kDeviceOk;  // the handle stays open for the next one
  CloseCaptureHandle();
  return kDeviceTransferFailed;
}

int32_t CQRXSdkLib::CopyCapturedFrame(uint8_t* destination) const {
  if (destination == nullptr || !capture_buffer_) return kDeviceNullBuffer;
  return CopyFrame(destination, capture_buffer_.data());
}

void CQRXSdkLib::CloseCaptureHandle() {
  CloseDevice(capture_handle_);
}

// ---- continuous transfer ----

int32_t CQRXSdkLib::read_index() const {
  MutexLock lock(ring_mutex_);
  return read_index_;
}

int32_t CQRXSdkLib::write_index() const {
  MutexLock lock(ring_mutex_);
  return write_index_;
}

uint64_t CQRXSdkLib::taken_sequence() const {
  MutexLock lock(ring_mutex_);
  return taken_sequence_;
}

FrameStamp CQRXSdkLib::taken_stamp() const {
  MutexLock lock(ring_mutex_);
  return taken_stamp_;
}

int32_t CQRXSdkLib::StartTransfer() {
  MutexLock lock(control_mutex_);
  if (finished_.load() == 0) return kDeviceTransferRunning;
  JoinTransferThread();  // a run that ended by itself
  if (ring_.empty()) return 7;
  const uint32_t read_size = static_cast<uint32_t>(frame_length_ * BytesPerPixel());
  SendCommand(PrepareTransferBlock());
  {
    MutexLock ring_lock(ring_mutex_);
    frame_event_ = false;
    write_index_ = 0;
    read_index_ = 0;
    frames_published_ = 0;
    taken_sequence_ = 0;
    taken_stamp_ = FrameStamp{};
    std::fill(slot_sequence_.begin(), slot_sequence_.end(), 0);
    std::fill(slot_stamps_.begin(), slot_stamps_.end(), FrameStamp{});
  }
  short_reads_ = 0;
  status_ = 0;
  error_ = 0;
  finished_ = 0;
  try {
    transfer_thread_ =
        std::thread(&CQRXSdkLib::TransferThread, this, SelectedDevicePath(), read_size);
  } catch (const std::system_error&) {
    finished_ = 1;
    return kDeviceTransferFailed;
  }
  return kDeviceOk;
}

void CQRXSdkLib::TransferThread(std::string path, uint32_t read_size) {
  platform::RaiseCurrentThreadPriority();
  int32_t status = kDeviceOk;
  DevicePort::Handle handle = OpenDevice(path.c_str());
  if (handle == 0) {
    status = kDeviceNoHandle;
  } else {
    {
      MutexLock lock(ring_mutex_);
      thread_handle_ = handle;
    }
    bool short_read_forgiven = false;
    uint64_t reads = 0;         // of this run, whole or not
    uint64_t failed_reads = 0;  // of those, short ones the run went on after
    while (finished_.load() == 0 && status != kDeviceTransferFailed) {
      CommandBlock request = RequestFrameBlock();
      uint32_t count = 0;
      PipeTransfer(handle, kPipeCommand, kBlockSize, request.bytes.data(), &count, false);
      int32_t slot = 0;
      {
        MutexLock lock(ring_mutex_);
        slot = write_index_;
      }
      const int32_t result =
          PipeTransfer(handle, kPipeImage, read_size, ring_[static_cast<size_t>(slot)].data(),
                       &count, true, alternate_transfer_);
      // Only whole frames are published: the slot of a failed or short read is filled again
      // by the next read, or the run ends without it.
      if (result != 0) {
        if (finished_.load() != 0) break;  // the read was ended by our own stop request
        status = kDeviceTransferFailed;
        break;
      }
      ++reads;
      if (count != read_size) {
        short_reads_.fetch_add(1, std::memory_order_relaxed);
        ++failed_reads;
        // One short read per run is tolerated (the first transfer after a start may come short).
        if (!short_read_forgiven) {
          short_read_forgiven = true;
          continue;
        }
        status = kDeviceTransferFailed;
        break;
      }
      const uint64_t number = port_.LastFrameNumber(handle);
      const FrameStamp stamp{number != 0 ? number : reads, reads, failed_reads,
                             platform::MonotonicMicroseconds()};
      {
        MutexLock lock(ring_mutex_);
        slot_stamps_[static_cast<size_t>(slot)] = stamp;
        slot_sequence_[static_cast<size_t>(slot)] = ++frames_published_;
        write_index_ = RingAdvance(write_index_, read_index_, buffer_count_);
        frame_event_ = true;
      }
      frame_changed_.notify_all();
    }
    {
      MutexLock lock(ring_mutex_);
      thread_handle_ = 0;
    }
    CloseDevice(handle);
  }
  status_ = status;
  error_ = status == kDeviceTransferFailed ? 1 : 0;
  {
    MutexLock lock(ring_mutex_);
    finished_ = 1;
  }
  frame_changed_.notify_all();
}

int32_t CQRXSdkLib::WaitFrame(FrameOrder order) {
  if (error_.load() != 0) return kWaitFailed;
  if (finished_.load() != 0) return kWaitStopped;
  MutexLock lock(ring_mutex_);
  int32_t available = write_index_ - read_index_;
  if (write_index_ < read_index_) available += buffer_count_;
  if (available <= 0) {
    lock.WaitFor(frame_changed_, port_.CameraTime(kWaitFrameLimitMs),
                 [this]() REQUIRES(ring_mutex_) { return frame_event_ || finished_.load() != 0; });
    if (!frame_event_) return kWaitFailed;  // no frame in time, or the run ended without one
    frame_event_ = false;
    return kWaitSignalled;
  }
  if (order == FrameOrder::kNewest) {
    read_index_ = write_index_ - 1 < 0 ? buffer_count_ - 1 : write_index_ - 1;
  }
  const auto slot = static_cast<size_t>(read_index_);
  taken_sequence_ = slot < slot_sequence_.size() ? slot_sequence_[slot] : frames_published_;
  taken_stamp_ = slot < slot_stamps_.size() ? slot_stamps_[slot] : FrameStamp{};
  return kWaitReady;
}

int32_t CQRXSdkLib::TakeFrame(uint8_t* destination) {
  if (destination == nullptr || ring_.empty()) return kDeviceNullBuffer;
  int32_t slot = 0;
  {
    MutexLock lock(ring_mutex_);
    slot = read_index_;
  }
  CopyFrame(destination, ring_[static_cast<size_t>(slot)].data());
  MutexLock lock(ring_mutex_);
  read_index_ = (slot + 1) % buffer_count_;
  return kDeviceOk;
}

// Never waits on the device alone: the read in flight is cancelled, so the thread ends as soon
// as the driver completes it.
int32_t CQRXSdkLib::StopTransfer() {
  MutexLock lock(control_mutex_);
  if (finished_.load() != 0 && error_.load() == 0 && !transfer_thread_.joinable()) return 0;
  if (finished_.load() == 0) {
    finished_ = 1;
    MutexLock ring_lock(ring_mutex_);
    if (thread_handle_ != 0) port_.Cancel(thread_handle_);
  }
  JoinTransferThread();
  const int32_t status = status_.exchange(0);
  finished_ = 1;
  error_ = 0;
  MutexLock ring_lock(ring_mutex_);
  frame_event_ = false;
  return status;
}

void CQRXSdkLib::JoinTransferThread() {
  if (transfer_thread_.joinable()) transfer_thread_.join();
}

}  // namespace quorix
