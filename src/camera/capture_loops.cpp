// The capture thread's side: the continuous and trigger loops, each frame's conversion and hand-on
// to the delivery, and the frame rate. The loops work from the preparation their run started with.
#include "camera/capture_session.h"
#include "camera/frame_copy.h"
#include "camera/frame_store.h"
#include "camera/preview_window.h"
#include "device/quorix_m41_sdk.h"
#include "image/image_buffer.h"
#include "platform/clock.h"

namespace quorix {
namespace {

constexpr int32_t kPausedPollMs = 10;

}  // namespace

void CaptureSession::UpdateFrameRate() {
  ++frame_counter_;
  const uint32_t elapsed = platform::TickCountMs() - rate_window_start_;
  if (elapsed > 1000) {
    settings_.frame_rate = static_cast<int32_t>(static_cast<double>(frame_counter_) * 10000.0 /
                                                static_cast<double>(elapsed));
    frame_counter_ = 0;
    rate_window_start_ = platform::TickCountMs();
  }
}

// The frame lock is held.
bool CaptureSession::FinishFrame(const PreparedCapture& run, int32_t frame_rate_tenths,
                                 const FrameStamp& stamp) {
  CImageBuffer& raw = *frames_.Raw(run.color_mode);
  SpreadRawRows(raw);
  FillFrameInfo(raw, run.color_mode, frame_rate_tenths);
  owner_.ConvertFrame(frames_, run.color_mode);
  statistics_.FrameConverted(stamp.number, stamp.arrival_us);
  owner_.NotifyRecorder();
  settings_.image_ready = 1;
  return Deliver(*frames_.Finished(run.color_mode), run.color_mode, stamp);
}

void CaptureSession::PreviewLoop(const PreparedCapture& run) {
  auto& sensor = *device_;
  while (run_flag() != kStopped) {
    if (!PauseUnlessStopped(settings_.wait_time_ms)) break;
    if (run_flag() != kRunning) continue;
    const int32_t waited = sensor.WaitFrame(static_cast<FrameOrder>(settings_.frame_order.load()));
    statistics_.SetShortReads(sensor.short_reads());
    if (waited == kWaitFailed) {
      // The transfer failed, or no frame came within the wait limit: the device is gone or its
      // stream broke. (A stop also ends the transfer; then this does nothing.)
      if (run_flag() != kStopped) statistics_.ReadFailed();
      EndByItself(QUORIX_ERR_TRANSFER_STOPPED);
      break;
    }
    if (waited != kWaitReady) continue;
    // The wait moved the read index to the frame to take: when that is the newest, the ones
    // between were passed over.
    const FrameStamp stamp = sensor.taken_stamp();
    NoteLosses(statistics_.FrameArrived(stamp.reads, stamp.failed_reads));
    MutexLock frame(frames_.lock());
    // Buffers made for another size must not receive this frame.
    if (!settings_.Fits(run) || sensor.TakeFrame(frames_.Raw(run.color_mode)->bits()) != 0) {
      frame.Unlock();
      statistics_.FrameLostToFailedRead(true);
      ReportFailedFrame();
      continue;
    }
    UpdateFrameRate();
    const bool delivered = FinishFrame(run, settings_.frame_rate, stamp);
    if (delivered) preview_.Draw(frames_, run.color_mode);
    frame.Unlock();
    if (delivered) PostFrameReady();
  }
}

void CaptureSession::TriggerLoop(const PreparedCapture& run) {
  auto& sensor = *device_;
  while (run_flag() != kStopped) {
    if (run_flag() != kRunning) {
      PauseUnlessStopped(kPausedPollMs);
      continue;
    }
    const int32_t captured = sensor.CaptureOne();
    if (run_flag() == kStopped) break;
    if (captured == kDeviceNoHandle) {
      // The device file no longer opens: the camera is gone. (A read that ends without a
      // trigger within the driver's wait closes its handle, and the next one opens it again.)
      statistics_.ReadFailed();
      EndByItself(QUORIX_ERR_TRANSFER_STOPPED);
      break;
    }
    // Paused (a dialog is open) while the frame was awaited: not delivered.
    if (run_flag() != kRunning) continue;
    if (captured != 0 && sensor.last_capture_short()) {
      // A triggered frame that came short is lost, and counted as continuous capture counts it.
      statistics_.AddShortRead();
      statistics_.FrameLostToFailedRead(false);
      ReportFailedFrame();
      continue;
    }
    if (captured != 0) {
      // No trigger within the driver's wait, or the read failed: no frame. A camera being
      // unplugged fails at once: do not spin on it.
      PauseUnlessStopped(kPausedPollMs);
      continue;
    }
    statistics_.NextFrameArrived();
    MutexLock frame(frames_.lock());
    if (!settings_.Fits(run) ||
        sensor.CopyCapturedFrame(frames_.Raw(run.color_mode)->bits()) != 0) {
      statistics_.FrameLostToFailedRead(true);
      ReportFailedFrame();
      continue;
    }
    if (!FinishFrame(run, 0, sensor.captured_stamp())) continue;
    PostFrameReady();
    preview_.Draw(frames_, run.color_mode);
  }
}

}  // namespace quorix
