// Capture control: admission, preparation, starts and stops, single frames, the copy into the
// application's buffer and the exposure time.
#include "camera/capture_modes.h"
#include "camera/frame_copy.h"
#include "camera/frame_info_records.h"
#include "camera/quorix.h"
#include "image/image_buffer.h"
#include "platform/clock.h"
#include "platform/window_messages.h"

namespace quorix {
namespace {

static_assert(sizeof(QuorixFrameInfo) == 32, "the frame record has a fixed 32-byte layout");

constexpr int32_t kTriggerDriverTimeoutMs = 3000;
constexpr uint32_t kClockSettleMs = 100;
// Ring frames of continuous capture that takes every frame in order.
constexpr int32_t kInOrderRingFrames = 8;

}  // namespace

bool CQuorix::CaptureRunning() const {
  const int32_t mode = capture_mode;
  return mode == kCaptureContinuous || mode == kCaptureTrigger;
}

bool CQuorix::PreparationIsCurrent() const {
  const int32_t divisor = SubSampleDivisor(sub_sample);
  return prepared_.color_mode == color_mode &&
         prepared_.width == capture_window.effective_width / divisor &&
         prepared_.height == capture_window.effective_height / divisor;
}

int32_t CQuorix::PrepareCapture() {
  auto& sensor = *device_;
  const int32_t instance = sensor.GetDeviceIndex();
  if (!sensor.IsDevicePresent(instance)) {
    RecordError(QUORIX_ERR_NOT_PRESENT);
    return 0;
  }
  // Another camera object, maybe in another process, streams from this instance. A claim left by
  // a process that has ended (it crashed while streaming) does not hold the camera.
  if (section_.IsHeld(instance)) {
    RecordError(QUORIX_ERR_NOT_PRESENT);
    return 0;
  }
  if (!CheckCaptureWindow()) {
    RecordError(QUORIX_ERR_CAPTURE_WINDOW);
    return 0;
  }
  const int32_t divisor = SubSampleDivisor(sub_sample);
  const int32_t width = capture_window.effective_width / divisor;
  const int32_t height = capture_window.effective_height / divisor;
  const int32_t mode = color_mode;
  prepared_ = PreparedCapture{};

  if (!frames_.MakeFor(mode, width, height)) {
    RecordError(QUORIX_ERR_MEMORY);
    return 0;
  }

  sensor.SetWideMode(UsesWordSamples(mode) ? 1 : 0);
  int32_t sensor_clock = 0;
  if (!sensor.GetClockMode(sensor_clock) || sensor_clock != clock) {
    sensor.SetClockMode(clock);
    ActiveDevicePort().Pause(kClockSettleMs);
    sensor.Init();
  }
  // Taking every frame in order, the ring is the backlog that rides out a held-up capture thread:
  // seven waiting frames cover about a quarter of a second at full size and 40 MHz.
  sensor.SetRingFrames(frame_order() == FrameOrder::kInOrder ? kInOrderRingFrames
                                                             : CQuorixM41TQPLDSdk::kRingFrames);
  // A window the device refuses would leave its frame geometry larger than the new buffers.
  if (sensor.SetWindow(capture_window.horizontal_start, capture_window.vertical_start,
                       capture_window.effective_width, capture_window.effective_height,
                       sub_sample) != 0) {
    RecordError(QUORIX_ERR_CAPTURE_WINDOW);
    return 0;
  }
  sensor.SetTriggerMode(0);
  sensor_.SendAnalogSettings(SensorControl::Order::kMirrorsFirst);
  GetRealExposureTime(nullptr);
  SizePreviewBuffer(mode);
  prepared_ = PreparedCapture{mode, width, height};
  return 1;
}

Admission CQuorix::AdmitAndPrepare(CaptureOperation operation) {
  if (!HasDevice() || released_) {
    RecordError(QUORIX_ERR_NOT_READY);
    return Admission::kRefuse;
  }
  StopCaptureEndedByItself();
  const Admission admission = Admit(operation, capture_mode);
  if (admission == Admission::kRefuse) RecordError(QUORIX_ERR_NOT_READY);
  if (admission != Admission::kProceed) return admission;
  if (!PrepareCapture()) {
    RecordError(QUORIX_ERR_NOT_READY);
    return Admission::kRefuse;
  }
  return Admission::kProceed;
}

int32_t CQuorix::Capture() {
  MutexLock control(capture_control_);
  const Admission admission = AdmitAndPrepare(CaptureOperation::kCapture);
  if (admission != Admission::kProceed) return admission == Admission::kAlreadyDone ? 1 : 0;
  capture_mode = kCaptureSnapshots;
  return 1;
}

int32_t CQuorix::SnapShot(uint8_t* buffer, int32_t size, int32_t top_down_rows) {
  MutexLock control(capture_control_);
  if (HasDevice()) StopCaptureEndedByItself();
  if (!HasDevice() || released_ ||
      Admit(CaptureOperation::kSnapShot, capture_mode) == Admission::kRefuse) {
    RecordError(QUORIX_ERR_NOT_READY);
    return 0;
  }
  auto& sensor = *device_;
  // Prepared for snapshots, the capture handle stays open between frames; a setting changed
  // since the preparation prepares again.
  const bool keep_handle = capture_mode == kCaptureSnapshots;
  if ((!keep_handle || !PreparationIsCurrent()) && !PrepareCapture()) {
    RecordError(QUORIX_ERR_NOT_READY);
    return 0;
  }
  MutexLock frame(frames_.lock());
  CImageBuffer* raw = frames_.Raw(prepared_.color_mode);
  bool taken = sensor.CaptureOne() == 0;
  if (taken && sensor.CopyCapturedFrame(raw->bits()) != 0) {
    PostFrameError(QUORIX_ERR_TRANSFER);
    taken = false;
  }
  if (!taken) {
    if (!keep_handle) sensor.CloseCaptureHandle();
    RecordError(QUORIX_ERR_TRANSFER);
    return 0;
  }
  SpreadRawRows(*raw);
  ConvertFrame(prepared_.color_mode);
  image_ready = 1;
  const bool copied =
      buffer == nullptr || size == 0 ||
      CopyImage(*frames_.Finished(prepared_.color_mode), top_down_rows, buffer, size);
  frame.Unlock();
  if (!keep_handle) sensor.CloseCaptureHandle();
  if (!copied) {
    RecordError(QUORIX_ERR_MEMORY);
    return 0;
  }
  return 1;
}

int32_t CQuorix::GetImage(uint8_t* buffer, int32_t size, int32_t top_down_rows) {
  if (!HasDevice()) {
    RecordError(QUORIX_ERR_NOT_READY);
    return 0;
  }
  MutexLock frame(frames_.lock());
  const CImageBuffer* image = frames_.Finished(image_color_mode());
  if (image == nullptr) {
    RecordError(QUORIX_ERR_NOT_READY);
    return 0;
  }
  if (image->empty() || buffer == nullptr) {
    RecordError(QUORIX_ERR_MEMORY);
    return 0;
  }
  if (CopyImage(*image, top_down_rows, buffer, size)) return 1;
  RecordError(QUORIX_ERR_MEMORY);
  return 0;
}

int32_t CQuorix::CopyImage(const CImageBuffer& image, int32_t top_down_rows, uint8_t* buffer,
                           int32_t size) {
  if (CopyImageRows(image, top_down_rows, buffer, size)) return 1;
  PostFrameError(QUORIX_ERR_MEMORY);
  RecordError(QUORIX_ERR_MEMORY);
  return 0;
}

void CQuorix::PostFrameError(int32_t error) const {
  if (QuorixWindow window = callback_window_.load(); window != nullptr) {
    platform::PostWindowMessage(window, QUORIX_MSG_FRAME, 0, error);
  }
}

void CQuorix::SetCallbackTarget(QuorixWindow window, uint8_t* buffer, int32_t size,
                                int32_t top_down_rows) {
  MutexLock frame(frames_.lock());
  callback_window_ = window;
  app_buffer_ = buffer;
  app_buffer_size_ = size;
  app_top_down_rows_ = top_down_rows;
}

int32_t CQuorix::StartPreview() {
  MutexLock control(capture_control_);
  return StartPreviewLocked();
}

int32_t CQuorix::StartPreviewLocked() {
  const Admission admission = AdmitAndPrepare(CaptureOperation::kStartPreview);
  if (admission != Admission::kProceed) return admission == Admission::kAlreadyDone ? 1 : 0;
  auto& sensor = *device_;
  // The claim is the one atomic step that decides between camera objects, maybe in other
  // processes, starting this instance at the same moment: the loser fails as if preparation had
  // found the instance held, before it reads a frame.
  // The session keeps the instance it claimed: a stop (also of a failed start) releases that one.
  if (!capture_.ClaimSlot(sensor.GetDeviceIndex())) {
    RecordError(QUORIX_ERR_NOT_PRESENT);
    RecordError(QUORIX_ERR_NOT_READY);
    return 0;
  }
  frame_counter_ = 0;
  rate_window_start_ = platform::TickCountMs();
  frame_rate = 0;
  BeginQueueRun();
  const PreparedCapture run = prepared_;
  running_color_mode_ = run.color_mode;
  if (!capture_.Start([this, run] { PreviewLoop(run); })) {
    StopPreviewLocked();
    RecordError(QUORIX_ERR_THREAD);
    return 0;
  }
  sensor.SetTriggerMode(0);
  if (sensor.StartTransfer() != 0) {
    StopPreviewLocked();
    RecordError(QUORIX_ERR_DEVICE_REQUEST);
    return 0;
  }
  capture_mode = kCaptureContinuous;
  return 1;
}

int32_t CQuorix::StopPreview() {
  MutexLock control(capture_control_);
  return StopPreviewLocked();
}

int32_t CQuorix::StopPreviewLocked() {
  if (!HasDevice()) {
    RecordError(QUORIX_ERR_NOT_READY);
    FinishCaptureOutputs();  // nothing can feed a recording any more
    return 0;
  }
  capture_.RequestStop();
  auto& sensor = *device_;
  if (capture_mode != kCaptureIdle) {
    capture_mode = kCaptureIdle;
    // Leaving trigger mode also lets a read that waits for a trigger finish.
    sensor.SetTriggerMode(0);
    sensor.StopTransfer();
  }
  capture_.Join();
  running_color_mode_ = -1;
  capture_.ReleaseClaimedSlot();
  FinishCaptureOutputs();
  // The thread has ended: no buffer is being filled, so every free one can go back.
  frame_queue_.EndRun(released_ ? QUORIX_EXT_ERR_RELEASED : QUORIX_EXT_ERR_STOPPED);
  return 1;
}

void CQuorix::Release() {
  MutexLock control(capture_control_);  // waits for a start underway on another thread
  released_ = true;
  capture_.Retire();
  if (HasDevice()) StopPreviewLocked();
  frame_queue_.EndRun(QUORIX_EXT_ERR_RELEASED);
}

// The colour mode and window set for the next capture, not the running one's.
int64_t CQuorix::ImageBytes(int32_t* row_bytes) const {
  const int32_t bits = ColorModeBits(color_mode);
  const int32_t divisor = SubSampleDivisor(sub_sample);
  const int32_t width = capture_window.effective_width;
  const int32_t height = capture_window.effective_height;
  // A window the sensor cannot read has no image, whatever its stored numbers multiply to.
  if (bits == 0 || !CheckCaptureWindow() || width <= 0 || height <= 0 || width > kSensorWidth ||
      height > kSensorHeight) {
    if (row_bytes != nullptr) *row_bytes = 0;
    return 0;
  }
  const int64_t stride = ImageStride(width / divisor, bits);
  if (row_bytes != nullptr) *row_bytes = static_cast<int32_t>(stride);
  return stride * (height / divisor);
}

void CQuorix::BeginQueueRun() {
  const int32_t mode = prepared_.color_mode;
  const int64_t image_bytes = frames_.WithImages([mode](CameraImageBuffers& images) -> int64_t {
    const CImageBuffer* image = images.FinishedImage(mode);
    return image == nullptr ? 0 : int64_t{image->stride()} * image->height();
  });
  losses_since_converted_ = FrameLosses{};
  frame_queue_.BeginRun(image_bytes);
}

void CQuorix::StopCaptureEndedByItself() {
  if (capture_.EndedByItself()) StopPreviewLocked();
}

void CQuorix::ReportCaptureEnd(int32_t error) {
  RecordError(error);  // first: the history holds it when the frame message arrives
  PostFrameError(error);
  frame_queue_.EndRun(QUORIX_EXT_ERR_CAMERA_LOST);
}

void CQuorix::FinishCaptureOutputs() {
  StopRecording();  // a recording ends with its capture; its file is finished
}

int32_t CQuorix::Preview() {
  MutexLock control(capture_control_);
  SetCallbackTarget(nullptr, nullptr, 0, 0);
  return StartPreviewWithWindow();
}

int32_t CQuorix::StartPreviewAlone() {
  MutexLock control(capture_control_);
  // A start delivers where its own call says: nowhere but the queue and the preview here, never
  // into the buffer or window an earlier capture was given.
  if (!CaptureRunning()) SetCallbackTarget(nullptr, nullptr, 0, 0);
  return StartPreviewLocked();
}

int32_t CQuorix::CallBackPreview(QuorixWindow window, uint8_t* buffer, int32_t size,
                                 int32_t top_down_rows) {
  MutexLock control(capture_control_);
  SetCallbackTarget(window, buffer, size, top_down_rows);
  return StartPreviewWithWindow();
}

int32_t CQuorix::StartPreviewWithWindow() {
  if (!OpenPreviewWindow()) return 0;
  if (!StartPreviewLocked()) {
    CloseLocked();
    RecordError(QUORIX_ERR_TRANSFER);
    return 0;
  }
  return 1;
}

int32_t CQuorix::Trigger(QuorixWindow window, uint8_t* buffer, int32_t size,
                         int32_t top_down_rows) {
  MutexLock control(capture_control_);
  if (HasDevice()) StopCaptureEndedByItself();
  if (!HasDevice() || released_ ||
      Admit(CaptureOperation::kTrigger, capture_mode) == Admission::kRefuse) {
    RecordError(QUORIX_ERR_NOT_READY);
    return 0;
  }
  SetCallbackTarget(window, buffer, size, top_down_rows);
  if (!OpenPreviewWindow()) return 0;
  if (!PrepareCapture()) {
    CloseLocked();
    RecordError(QUORIX_ERR_NOT_READY);
    return 0;
  }
  auto& sensor = *device_;
  capture_mode = kCaptureTrigger;
  trigger_timeout_ms = kTriggerDriverTimeoutMs;
  sensor.SetDriverTimeout(kTriggerDriverTimeoutMs);
  sensor.SetTriggerMode(1);
  BeginQueueRun();
  const PreparedCapture run = prepared_;
  running_color_mode_ = run.color_mode;
  if (!capture_.Start([this, run] { TriggerLoop(run); })) {
    CloseLocked();
    RecordError(QUORIX_ERR_THREAD);
    return 0;
  }
  return 1;
}

int32_t CQuorix::SoftwareTrigger() {
  MutexLock control(capture_control_);  // the capture cannot end meanwhile
  if (!HasDevice() || capture_mode != kCaptureTrigger || capture_.EndedByItself()) {
    return QUORIX_EXT_ERR_STOPPED;
  }
  return device_->SoftwareTrigger() != 0 ? QUORIX_EXT_OK : QUORIX_EXT_ERR_DEVICE;
}

int32_t CQuorix::GetRealExposureTime(int32_t* valid) {
  if (valid != nullptr) *valid = HasDevice() ? 1 : 0;
  if (!HasDevice()) return Fail(QUORIX_ERR_NOT_READY);
  return sensor_.RealExposureMicroseconds();
}

int32_t CQuorix::SetRealExposureTime(int32_t microseconds) {
  if (!HasDevice()) return Fail(QUORIX_ERR_NOT_READY);
  return sensor_.ApplyRealExposure(microseconds) ? 1 : Fail(QUORIX_ERR_INVALID_ARGUMENT);
}

}  // namespace quorix
