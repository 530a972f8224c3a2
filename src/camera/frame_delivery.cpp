// The capture session's delivery: where each finished frame goes (the application's buffer and
// window, the frame queue, the frame record) and the losses since the last converted frame.
#include "camera/capture_session.h"

#include <algorithm>
#include <climits>
#include <optional>

#include "camera/error_reporter.h"
#include "camera/frame_copy.h"
#include "camera/frame_info_records.h"
#include "camera/stream_statistics.h"
#include "device/qrx_sdk_lib.h"
#include "image/color_mode.h"
#include "image/image_buffer.h"
#include "platform/window_messages.h"

namespace quorix {

static_assert(sizeof(QuorixFrameInfo) == 32, "the frame record has a fixed 32-byte layout");

void CaptureSession::SetTarget(QuorixWindow window, uint8_t* buffer, int32_t size,
                               int32_t top_down_rows) {
  // Holding the frame lock makes the four target fields change together for anyone else holding
  // that lock.
  MutexLock frame(frames_.lock());
  callback_window_ = window;
  app_buffer_ = buffer;
  app_buffer_size_ = size;
  app_top_down_rows_ = top_down_rows;
}

void CaptureSession::BeginDelivery(int32_t mode) {
  // With no finished image for `mode` the run's size is 0. BeginRun then keeps every free buffer,
  // but Queue refuses new ones as too small until the run ends.
  const int64_t image_bytes = frames_.WithImages([mode](CameraImageBuffers& images) -> int64_t {
    const CImageBuffer* image = images.FinishedImage(mode);
    return image == nullptr ? 0 : int64_t{image->stride()} * image->height();
  });
  // Cleared so the first converted frame of this run reports only this run's losses.
  losses_since_converted_ = FrameLosses{};
  queue_.BeginRun(image_bytes);
}

void CaptureSession::FillFrameInfo(const CImageBuffer& raw, int32_t mode,
                                   int32_t frame_rate_tenths) {
  QuorixFrameInfo& info = *frame_info_;
  // Only what changed is written: an application may still be reading the record for the frame
  // before, and the fields of one run stay put (the rate changes about once a second).
  const auto update = [](auto& field, auto value) {
    if (field != value) field = value;
  };
  update(info.size, static_cast<uint32_t>(sizeof info));
  update(info.width, raw.width());
  update(info.height, raw.height());
  update(info.bits_per_pixel, ColorModeBitsPerPixel(mode));
  update(info.frame_rate, frame_rate_tenths);
  update(info.buffer, app_buffer_);
}

void CaptureSession::NoteLosses(const FrameLosses& losses) {
  // Losses always count toward the next converted frame, and toward the queue only while queueing
  // is on.
  if (losses.total() == 0) return;
  losses_since_converted_ += losses;
  if (queue_.mode() != QUORIX_EXT_QUEUE_OFF) queue_.AddLosses(losses);
}

void CaptureSession::QueueFinishedImage(const CImageBuffer& image, const QuorixExtFrame& record) {
  const int32_t queue_mode = queue_.mode();
  if (queue_mode == QUORIX_EXT_QUEUE_OFF) return;
  // Each frame takes one free buffer. With none free, the frame counts as a no-buffer loss, and
  // the queue hands that loss on with the next record it publishes.
  const std::optional<FrameQueue::Buffer> buffer = queue_.TakeFree();
  if (!buffer) {
    statistics_.FrameLostNoBuffer();
    queue_.AddLosses(FrameLosses{1, 0, 0});
    return;
  }
  QuorixExtFrame filled = record;
  // The queue's mode doubles as the record's row order and chooses the copy's order below.
  filled.row_order = queue_mode;
  // Clamped because CopyImageRows takes a 32-bit size; a buffer larger than that holds any image
  // whose size fits an int32_t anyway.
  const int32_t size = static_cast<int32_t>(std::min<int64_t>(buffer->size, INT32_MAX));
  if (!CopyImageRows(image, queue_mode == QUORIX_EXT_QUEUE_TOP_DOWN ? 1 : 0, buffer->data, size)) {
    // Queued for a smaller image than this run makes (checked when queued): back, unwritten.
    filled = QuorixExtFrame{};
    filled.size = sizeof filled;
    filled.status = QUORIX_EXT_ERR_BUFFER_TOO_SMALL;
    statistics_.FrameLostNoBuffer();
    queue_.AddLosses(FrameLosses{1, 0, 0});
  } else {
    statistics_.FrameQueued();
  }
  // Published on success and failure alike, so the buffer always returns to the application and
  // the filling slot frees up for the next frame.
  queue_.Publish(*buffer, filled);
}

// The queue gets its copy first, and Publish fills in that record's buffer and loss fields. The
// same record, pointed at the classic buffer, then becomes the extended record kept beside
// `frame_info_`.
bool CaptureSession::Deliver(const CImageBuffer& image, int32_t mode, const FrameStamp& stamp) {
  QuorixExtFrame record{};
  record.size = sizeof record;
  record.status = QUORIX_EXT_OK;
  record.sequence = stamp.number;
  record.arrival_us = stamp.arrival_us;
  record.width = image.width();
  record.height = image.height();
  record.bits_per_pixel = image.bits_per_pixel();
  record.row_bytes = image.stride();
  record.color_mode = mode;
  QueueFinishedImage(image, record);
  // The message path's record: the classic buffer, and the losses since the last converted frame.
  record.buffer = app_buffer_;
  record.buffer_size = app_buffer_size_;
  record.row_order =
      app_top_down_rows_ != 0 ? QUORIX_EXT_QUEUE_TOP_DOWN : QUORIX_EXT_QUEUE_BOTTOM_UP;
  record.lost_no_buffer = 0;
  record.lost_overwritten = losses_since_converted_.overwritten;
  record.lost_failed_read = losses_since_converted_.failed_read;
  // Here lost_before sums only overwritten and failed-read counts: 2 overwritten and 1 failed read
  // give 3.
  record.lost_before = record.lost_overwritten + record.lost_failed_read;
  losses_since_converted_ = FrameLosses{};
  SetExtendedFrameRecord(frame_info_, record);
  // A missing or zero-size classic buffer means nothing to copy and counts as success. A buffer
  // that is too small posts and records a memory error.
  return app_buffer_ == nullptr || app_buffer_size_ == 0 ||
         CopyImage(image, app_top_down_rows_, app_buffer_, app_buffer_size_);
}

void CaptureSession::ReportFailedFrame() {
  // The failed read counts toward the next frame's losses, and the transfer error is both recorded
  // and posted when a window is set.
  statistics_.ReadFailed();
  NoteLosses(FrameLosses{0, 0, 1});
  errors_.Record(QUORIX_ERR_TRANSFER);
  PostFrameError(QUORIX_ERR_TRANSFER);
}

int32_t CaptureSession::CopyImage(const CImageBuffer& image, int32_t top_down_rows, uint8_t* buffer,
                                  int32_t size) {
  if (CopyImageRows(image, top_down_rows, buffer, size)) return 1;
  PostFrameError(QUORIX_ERR_MEMORY);
  errors_.Record(QUORIX_ERR_MEMORY);
  return 0;
}

void CaptureSession::PostFrameError(int32_t error) const {
  // The window is loaded once, so a concurrent SetTarget cannot clear it between the null test and
  // the post.
  if (QuorixWindow window = callback_window_.load(); window != nullptr) {
    platform::PostWindowMessage(window, QUORIX_MSG_FRAME, 0, error);
  }
}

void CaptureSession::PostFrameReady() const {
  if (QuorixWindow window = callback_window_.load(); window != nullptr) {
    // The message carries the classic record's address; GetExtendedFrameRecord reaches the
    // extended record through it.
    platform::PostWindowMessage(window, QUORIX_MSG_FRAME, reinterpret_cast<uintptr_t>(frame_info_),
                                0);
  }
}

}  // namespace quorix
