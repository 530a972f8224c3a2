// The capture thread's side: the continuous and trigger loops, each frame's conversion and
// delivery (application buffer, frame queue, records, messages) and the frame rate. The loops work
// from the preparation their run started with.
#include <algorithm>
#include <climits>

#include "camera/capture_modes.h"
#include "camera/frame_copy.h"
#include "camera/frame_info_records.h"
#include "camera/quorix.h"
#include "image/image_buffer.h"
#include "platform/clock.h"
#include "platform/window_messages.h"

namespace quorix {
namespace {

constexpr int32_t kPausedPollMs = 10;

}  // namespace

bool CQuorix::RunStillFits(const PreparedCapture& run) const {
  const int32_t divisor = SubSampleDivisor(sub_sample);
  return run.width == capture_window.effective_width / divisor &&
         run.height == capture_window.effective_height / divisor;
}

void CQuorix::UpdateFrameRate() {
  ++frame_counter_;
  const uint32_t elapsed = platform::TickCountMs() - rate_window_start_;
  if (elapsed > 1000) {
    frame_rate = static_cast<int32_t>(static_cast<double>(frame_counter_) * 10000.0 /
                                      static_cast<double>(elapsed));
    frame_counter_ = 0;
    rate_window_start_ = platform::TickCountMs();
  }
}

void CQuorix::FillFrameInfo(const PreparedCapture& run, int32_t frame_rate_tenths) {
  const CImageBuffer* raw = frames_.Raw(run.color_mode);
  QuorixFrameInfo& info = *frame_info_;
  // Only what changed is written: an application may still be reading the record for the frame
  // before, and the fields of one run stay put (the rate changes about once a second).
  const auto update = [](auto& field, auto value) {
    if (field != value) field = value;
  };
  update(info.size, static_cast<uint32_t>(sizeof info));
  update(info.width, raw->width());
  update(info.height, raw->height());
  update(info.bits_per_pixel, ColorModeBits(run.color_mode));
  update(info.frame_rate, frame_rate_tenths);
  update(info.buffer, app_buffer_);
}

void CQuorix::NoteLosses(const FrameLosses& losses) {
  if (losses.total() == 0) return;
  losses_since_converted_ += losses;
  if (frame_queue_.mode() != QUORIX_EXT_QUEUE_OFF) frame_queue_.AddLosses(losses);
}

void CQuorix::QueueFinishedImage(const CImageBuffer& image, const QuorixExtFrame& record) {
  const int32_t queue_mode = frame_queue_.mode();
  if (queue_mode == QUORIX_EXT_QUEUE_OFF) return;
  StreamStatistics& statistics = capture_.statistics();
  const std::optional<FrameQueue::Buffer> buffer = frame_queue_.TakeFree();
  if (!buffer) {
    statistics.FrameLostNoBuffer();
    frame_queue_.AddLosses(FrameLosses{1, 0, 0});
    return;
  }
  QuorixExtFrame filled = record;
  filled.row_order = queue_mode;
  const int32_t size = static_cast<int32_t>(std::min<int64_t>(buffer->size, INT32_MAX));
  if (!CopyImageRows(image, queue_mode == QUORIX_EXT_QUEUE_TOP_DOWN ? 1 : 0, buffer->data, size)) {
    // Queued for a smaller image than this run makes (checked when queued): back, unwritten.
    filled = QuorixExtFrame{};
    filled.size = sizeof filled;
    filled.status = QUORIX_EXT_ERR_BUFFER_TOO_SMALL;
    statistics.FrameLostNoBuffer();
    frame_queue_.AddLosses(FrameLosses{1, 0, 0});
  } else {
    statistics.FrameQueued();
  }
  frame_queue_.Publish(*buffer, filled);
}

// Converts the raw frame now in the raw buffer and hands it on; the frame lock is held. False
// when the copy into the application's buffer failed (no frame-ready message then).
bool CQuorix::FinishFrame(const PreparedCapture& run, int32_t frame_rate_tenths,
                          const FrameStamp& stamp) {
  SpreadRawRows(*frames_.Raw(run.color_mode));
  FillFrameInfo(run, frame_rate_tenths);
  ConvertFrame(run.color_mode);
  capture_.statistics().FrameConverted(stamp.number, stamp.arrival_us);
  NotifyRecorder();
  image_ready = 1;
  const CImageBuffer& image = *frames_.Finished(run.color_mode);
  QuorixExtFrame record{};
  record.size = sizeof record;
  record.status = QUORIX_EXT_OK;
  record.sequence = stamp.number;
  record.arrival_us = stamp.arrival_us;
  record.width = image.width();
  record.height = image.height();
  record.bits_per_pixel = image.bits_per_pixel();
  record.row_bytes = image.stride();
  record.color_mode = run.color_mode;
  QueueFinishedImage(image, record);
  // The message path's record: the classic buffer, and the losses since the last converted frame.
  record.buffer = app_buffer_;
  record.buffer_size = app_buffer_size_;
  record.row_order =
      app_top_down_rows_ != 0 ? QUORIX_EXT_QUEUE_TOP_DOWN : QUORIX_EXT_QUEUE_BOTTOM_UP;
  record.lost_no_buffer = 0;
  record.lost_overwritten = losses_since_converted_.overwritten;
  record.lost_failed_read = losses_since_converted_.failed_read;
  record.lost_before = record.lost_overwritten + record.lost_failed_read;
  losses_since_converted_ = FrameLosses{};
  SetExtendedFrameRecord(frame_info_, record);
  return app_buffer_ == nullptr || app_buffer_size_ == 0 ||
         CopyImage(image, app_top_down_rows_, app_buffer_, app_buffer_size_);
}

void CQuorix::ReportFailedFrame() {
  capture_.statistics().ReadFailed();
  NoteLosses(FrameLosses{0, 0, 1});
  RecordError(QUORIX_ERR_TRANSFER);
  PostFrameError(QUORIX_ERR_TRANSFER);
}

void CQuorix::PostFrameReady() const {
  if (QuorixWindow window = callback_window_.load(); window != nullptr) {
    platform::PostWindowMessage(window, QUORIX_MSG_FRAME, reinterpret_cast<uintptr_t>(frame_info_),
                                0);
  }
}

void CQuorix::PreviewLoop(const PreparedCapture run) {
  auto& sensor = *device_;
  StreamStatistics& statistics = capture_.statistics();
  while (capture_.run_flag() != CaptureSession::kStopped) {
    if (!capture_.PauseUnlessStopped(wait_time_ms)) break;
    if (capture_.run_flag() != CaptureSession::kRunning) continue;
    const int32_t waited = sensor.WaitFrame(frame_order());
    statistics.SetShortReads(sensor.short_reads());
    if (waited == kWaitFailed) {
      // The transfer failed, or no frame came within the wait limit: the device is gone or its
      // stream broke. (A stop also ends the transfer; then this does nothing.)
      if (capture_.run_flag() != CaptureSession::kStopped) statistics.ReadFailed();
      capture_.EndByItself(QUORIX_ERR_TRANSFER_STOPPED);
      break;
    }
    if (waited != kWaitReady) continue;
    // The wait moved the read index to the frame to take: when that is the newest, the ones
    // between were passed over.
    const FrameStamp stamp = sensor.taken_stamp();
    NoteLosses(statistics.FrameArrived(stamp.reads, stamp.failed_reads));
    MutexLock frame(frames_.lock());
    // Buffers made for another size must not receive this frame.
    if (!RunStillFits(run) || sensor.TakeFrame(frames_.Raw(run.color_mode)->bits()) != 0) {
      frame.Unlock();
      statistics.FrameLostToFailedRead(true);
      ReportFailedFrame();
      continue;
    }
    UpdateFrameRate();
    const bool delivered = FinishFrame(run, frame_rate, stamp);
    if (delivered) DrawPreview();
    frame.Unlock();
    if (delivered) PostFrameReady();
  }
}

void CQuorix::TriggerLoop(const PreparedCapture run) {
  auto& sensor = *device_;
  while (capture_.run_flag() != CaptureSession::kStopped) {
    if (capture_.run_flag() != CaptureSession::kRunning) {
      capture_.PauseUnlessStopped(kPausedPollMs);
      continue;
    }
    const int32_t captured = sensor.CaptureOne();
    if (capture_.run_flag() == CaptureSession::kStopped) break;
    if (captured == kDeviceNoHandle) {
      // The device file no longer opens: the camera is gone. (A read that ends without a
      // trigger within the driver's wait closes its handle, and the next one opens it again.)
      capture_.statistics().ReadFailed();
      capture_.EndByItself(QUORIX_ERR_TRANSFER_STOPPED);
      break;
    }
    // Paused (a dialog is open) while the frame was awaited: not delivered.
    if (capture_.run_flag() != CaptureSession::kRunning) continue;
    StreamStatistics& statistics = capture_.statistics();
    if (captured != 0 && sensor.last_capture_short()) {
      // A triggered frame that came short is lost, and counted as continuous capture counts it.
      statistics.AddShortRead();
      statistics.FrameLostToFailedRead(false);
      ReportFailedFrame();
      continue;
    }
    if (captured != 0) {
      // No trigger within the driver's wait, or the read failed: no frame. A camera being
      // unplugged fails at once: do not spin on it.
      capture_.PauseUnlessStopped(kPausedPollMs);
      continue;
    }
    statistics.NextFrameArrived();
    MutexLock frame(frames_.lock());
    if (!RunStillFits(run) || sensor.CopyCapturedFrame(frames_.Raw(run.color_mode)->bits()) != 0) {
      statistics.FrameLostToFailedRead(true);
      ReportFailedFrame();
      continue;
    }
    if (!FinishFrame(run, 0, sensor.captured_stamp())) continue;
    PostFrameReady();
    DrawPreview();
  }
}

}  // namespace quorix
