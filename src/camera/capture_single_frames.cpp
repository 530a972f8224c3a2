// Capture control's single frames: the snapshot mode, one frame taken and converted on the
// calling thread, and the copy of the finished image into the application's buffer.
#include "camera/capture_control.h"
#include "camera/capture_session.h"
#include "camera/error_reporter.h"
#include "camera/frame_copy.h"
#include "device/quorix_m41_sdk.h"
#include "image/image_buffer.h"

namespace quorix {

int32_t CaptureControl::Capture() {
  MutexLock control(lock_);
  const Admission admission = AdmitAndPrepare(CaptureOperation::kCapture);
  if (admission != Admission::kProceed) return admission == Admission::kAlreadyDone ? 1 : 0;
  settings_.capture_mode = kCaptureSnapshots;
  return 1;
}

int32_t CaptureControl::SnapShot(uint8_t* buffer, int32_t size, int32_t top_down_rows) {
  MutexLock control(lock_);
  if (!Admits(CaptureOperation::kSnapShot)) return 0;
  auto& sensor = *device_;
  // Prepared for snapshots, the capture handle stays open between frames; a setting changed
  // since the preparation prepares again.
  const bool keep_handle = settings_.capture_mode == kCaptureSnapshots;
  if ((!keep_handle || !PreparationIsCurrent()) && !PrepareCapture()) {
    errors_.Record(QUORIX_ERR_NOT_READY);
    return 0;
  }
  MutexLock frame(frames_.lock());
  CImageBuffer* raw = frames_.Raw(prepared_.color_mode);
  bool taken = sensor.CaptureOne() == 0;
  if (taken && sensor.CopyCapturedFrame(raw->bits()) != 0) {
    session_.PostFrameError(QUORIX_ERR_TRANSFER);
    taken = false;
  }
  if (!taken) {
    if (!keep_handle) sensor.CloseCaptureHandle();
    errors_.Record(QUORIX_ERR_TRANSFER);
    return 0;
  }
  SpreadRawRows(*raw);
  camera_.ConvertFrame(frames_, prepared_.color_mode);
  settings_.image_ready = 1;
  const bool copied =
      buffer == nullptr || size == 0 ||
      session_.CopyImage(*frames_.Finished(prepared_.color_mode), top_down_rows, buffer, size);
  frame.Unlock();
  if (!keep_handle) sensor.CloseCaptureHandle();
  if (!copied) {
    errors_.Record(QUORIX_ERR_MEMORY);
    return 0;
  }
  return 1;
}

int32_t CaptureControl::GetImage(uint8_t* buffer, int32_t size, int32_t top_down_rows) {
  if (!device_) {
    errors_.Record(QUORIX_ERR_NOT_READY);
    return 0;
  }
  MutexLock frame(frames_.lock());
  const CImageBuffer* image = frames_.Finished(image_color_mode());
  if (image == nullptr) {
    errors_.Record(QUORIX_ERR_NOT_READY);
    return 0;
  }
  if (image->empty() || buffer == nullptr) {
    errors_.Record(QUORIX_ERR_MEMORY);
    return 0;
  }
  if (session_.CopyImage(*image, top_down_rows, buffer, size)) return 1;
  errors_.Record(QUORIX_ERR_MEMORY);
  return 0;
}

}  // namespace quorix
