#include "camera/capture_control.h"

#include "camera/capture_session.h"
#include "camera/error_reporter.h"
#include "camera/frame_queue.h"
#include "camera/preview_window.h"
#include "camera/sensor_control.h"
#include "camera/shared_section.h"
#include "device/device_port.h"
#include "device/quorix_m41_sdk.h"
#include "image/image_buffer.h"

namespace quorix {
namespace {

constexpr int32_t kTriggerDriverTimeoutMs = 3000;
constexpr uint32_t kClockSettleMs = 100;
// Ring frames of continuous capture that takes every frame in order.
constexpr int32_t kInOrderRingFrames = 8;

}  // namespace

CaptureControl::CaptureControl(Camera& camera, const std::unique_ptr<CQuorixM41TQPLDSdk>& device,
                               CaptureSettings& settings, FrameStore& frames,
                               CaptureSession& session, FrameQueue& queue, SensorControl& sensor,
                               PreviewWindow& preview, AviRecorder& recorder,
                               const CSharedSection& section, ErrorReporter& errors)
    : camera_(camera),
      device_(device),
      settings_(settings),
      frames_(frames),
      session_(session),
      queue_(queue),
      sensor_(sensor),
      preview_(preview),
      recorder_(recorder),
      section_(section),
      errors_(errors) {}

bool CaptureControl::PreparationIsCurrent() const {
  return prepared_.color_mode == settings_.color_mode && settings_.Fits(prepared_);
}

int32_t CaptureControl::PrepareCapture() {
  auto& sensor = *device_;
  const int32_t instance = sensor.GetDeviceIndex();
  if (!sensor.IsDevicePresent(instance)) {
    errors_.Record(QUORIX_ERR_NOT_PRESENT);
    return 0;
  }
  // Another camera object, maybe in another process, streams from this instance. A claim left by
  // a process that has ended (it crashed while streaming) does not hold the camera.
  if (section_.IsHeld(instance)) {
    errors_.Record(QUORIX_ERR_NOT_PRESENT);
    return 0;
  }
  if (!camera_.CheckCaptureWindow()) {
    errors_.Record(QUORIX_ERR_CAPTURE_WINDOW);
    return 0;
  }
  const CaptureSettings::ImageSize size = settings_.image_size();
  const int32_t mode = settings_.color_mode;
  prepared_ = PreparedCapture{};

  if (!frames_.MakeFor(mode, size.width, size.height)) {
    errors_.Record(QUORIX_ERR_MEMORY);
    return 0;
  }

  const SizeRecord& window = settings_.capture_window;
  sensor.SetWideMode(UsesWordSamples(mode) ? 1 : 0);
  int32_t sensor_clock = 0;
  if (!sensor.GetClockMode(sensor_clock) || sensor_clock != settings_.clock) {
    sensor.SetClockMode(settings_.clock);
    ActiveDevicePort().Pause(kClockSettleMs);
    sensor.Init();
  }
  // Taking every frame in order, the ring is the backlog that rides out a held-up capture thread:
  // seven waiting frames cover about a quarter of a second at full size and 40 MHz.
  sensor.SetRingFrames(settings_.frame_order == static_cast<int32_t>(FrameOrder::kInOrder)
                           ? kInOrderRingFrames
                           : CQuorixM41TQPLDSdk::kRingFrames);
  // A window the device refuses would leave its frame geometry larger than the new buffers.
  if (sensor.SetWindow(window.horizontal_start, window.vertical_start, window.effective_width,
                       window.effective_height, settings_.sub_sample) != 0) {
    errors_.Record(QUORIX_ERR_CAPTURE_WINDOW);
    return 0;
  }
  sensor.SetTriggerMode(0);
  sensor_.SendAnalogSettings(SensorControl::Order::kMirrorsFirst);
  sensor_.RealExposureMicroseconds();  // the exposure arithmetic the Analog dialog shows
  preview_.SizeBuffer(mode);
  prepared_ = PreparedCapture{mode, size.width, size.height};
  return 1;
}

Admission CaptureControl::AdmitAndPrepare(CaptureOperation operation) {
  if (!device_ || released_) {
    errors_.Record(QUORIX_ERR_NOT_READY);
    return Admission::kRefuse;
  }
  StopCaptureEndedByItself();
  const Admission admission = Admit(operation, settings_.capture_mode);
  if (admission == Admission::kRefuse) errors_.Record(QUORIX_ERR_NOT_READY);
  if (admission != Admission::kProceed) return admission;
  if (!PrepareCapture()) {
    errors_.Record(QUORIX_ERR_NOT_READY);
    return Admission::kRefuse;
  }
  return Admission::kProceed;
}

bool CaptureControl::Admits(CaptureOperation operation) {
  if (device_) StopCaptureEndedByItself();
  if (!device_ || released_ || Admit(operation, settings_.capture_mode) == Admission::kRefuse) {
    errors_.Record(QUORIX_ERR_NOT_READY);
    return false;
  }
  return true;
}

void CaptureControl::SetTarget(QuorixWindow window, uint8_t* buffer, int32_t size,
                               int32_t top_down_rows) {
  session_.SetTarget(window, buffer, size, top_down_rows);
}

void CaptureControl::BeginRun() {
  session_.BeginDelivery(prepared_.color_mode);
  running_color_mode_ = prepared_.color_mode;
}

int32_t CaptureControl::StartPreview() {
  MutexLock control(lock_);
  return StartPreviewLocked();
}

int32_t CaptureControl::StartPreviewLocked() {
  const Admission admission = AdmitAndPrepare(CaptureOperation::kStartPreview);
  if (admission != Admission::kProceed) return admission == Admission::kAlreadyDone ? 1 : 0;
  auto& sensor = *device_;
  // The claim is the one atomic step that decides between camera objects, maybe in other
  // processes, starting this instance at the same moment: the loser fails as if preparation had
  // found the instance held, before it reads a frame.
  // The session keeps the instance it claimed: a stop (also of a failed start) releases that one.
  if (!session_.ClaimSlot(sensor.GetDeviceIndex())) {
    errors_.Record(QUORIX_ERR_NOT_PRESENT);
    errors_.Record(QUORIX_ERR_NOT_READY);
    return 0;
  }
  BeginRun();
  if (!session_.StartContinuous(prepared_)) {
    StopPreviewLocked();
    errors_.Record(QUORIX_ERR_THREAD);
    return 0;
  }
  sensor.SetTriggerMode(0);
  if (sensor.StartTransfer() != 0) {
    StopPreviewLocked();
    errors_.Record(QUORIX_ERR_DEVICE_REQUEST);
    return 0;
  }
  settings_.capture_mode = kCaptureContinuous;
  return 1;
}

int32_t CaptureControl::StopPreview() {
  MutexLock control(lock_);
  return StopPreviewLocked();
}

int32_t CaptureControl::StopPreviewLocked() {
  if (!device_) {
    errors_.Record(QUORIX_ERR_NOT_READY);
    camera_.FinishCaptureOutputs();  // nothing can feed a recording any more
    return 0;
  }
  session_.RequestStop();
  auto& sensor = *device_;
  if (settings_.capture_mode != kCaptureIdle) {
    settings_.capture_mode = kCaptureIdle;
    // Leaving trigger mode also lets a read that waits for a trigger finish.
    sensor.SetTriggerMode(0);
    sensor.StopTransfer();
  }
  session_.Join();
  running_color_mode_ = -1;
  session_.ReleaseClaimedSlot();
  camera_.FinishCaptureOutputs();
  // The thread has ended: no buffer is being filled, so every free one can go back.
  queue_.EndRun(released_ ? QUORIX_EXT_ERR_RELEASED : QUORIX_EXT_ERR_STOPPED);
  return 1;
}

void CaptureControl::StopCaptureEndedByItself() {
  if (session_.EndedByItself()) StopPreviewLocked();
}

void CaptureControl::Release() {
  MutexLock control(lock_);  // waits for a start underway on another thread
  released_ = true;
  session_.Retire();
  if (device_) StopPreviewLocked();
  queue_.EndRun(QUORIX_EXT_ERR_RELEASED);
}

int32_t CaptureControl::Close() {
  MutexLock control(lock_);
  return CloseLocked();
}

int32_t CaptureControl::CloseLocked() {
  // The capture thread draws into the window: stop it before the window goes.
  StopPreviewLocked();
  preview_.Close();
  settings_.image_ready = 0;
  if (device_) device_->CloseCaptureHandle();
  return 1;
}

int32_t CaptureControl::Preview() {
  MutexLock control(lock_);
  SetTarget(nullptr, nullptr, 0, 0);
  return StartPreviewWithWindow();
}

int32_t CaptureControl::StartPreviewAlone() {
  MutexLock control(lock_);
  // A start delivers where its own call says: nowhere but the queue and the preview here, never
  // into the buffer or window an earlier capture was given.
  if (!settings_.running()) SetTarget(nullptr, nullptr, 0, 0);
  return StartPreviewLocked();
}

int32_t CaptureControl::CallBackPreview(QuorixWindow window, uint8_t* buffer, int32_t size,
                                        int32_t top_down_rows) {
  MutexLock control(lock_);
  SetTarget(window, buffer, size, top_down_rows);
  return StartPreviewWithWindow();
}

int32_t CaptureControl::StartPreviewWithWindow() {
  if (!preview_.Open()) return 0;
  if (!StartPreviewLocked()) {
    CloseLocked();
    errors_.Record(QUORIX_ERR_TRANSFER);
    return 0;
  }
  return 1;
}

int32_t CaptureControl::Trigger(QuorixWindow window, uint8_t* buffer, int32_t size,
                                int32_t top_down_rows) {
  MutexLock control(lock_);
  if (!Admits(CaptureOperation::kTrigger)) return 0;
  SetTarget(window, buffer, size, top_down_rows);
  if (!preview_.Open()) return 0;
  if (!PrepareCapture()) {
    CloseLocked();
    errors_.Record(QUORIX_ERR_NOT_READY);
    return 0;
  }
  auto& sensor = *device_;
  settings_.capture_mode = kCaptureTrigger;
  settings_.trigger_timeout_ms = kTriggerDriverTimeoutMs;
  sensor.SetDriverTimeout(kTriggerDriverTimeoutMs);
  sensor.SetTriggerMode(1);
  BeginRun();
  if (!session_.StartTrigger(prepared_)) {
    CloseLocked();
    errors_.Record(QUORIX_ERR_THREAD);
    return 0;
  }
  return 1;
}

int32_t CaptureControl::SoftwareTrigger() {
  MutexLock control(lock_);  // the capture cannot end meanwhile
  if (!device_ || settings_.capture_mode != kCaptureTrigger || session_.EndedByItself()) {
    return QUORIX_EXT_ERR_STOPPED;
  }
  return device_->SoftwareTrigger() != 0 ? QUORIX_EXT_OK : QUORIX_EXT_ERR_DEVICE;
}

// The colour mode and window set for the next capture, not the running one's.
int64_t CaptureControl::ImageBytes(int32_t* row_bytes) const {
  const int32_t bits = ColorModeBits(settings_.color_mode);
  const int32_t divisor = SubSampleDivisor(settings_.sub_sample);
  const int32_t width = settings_.capture_window.effective_width;
  const int32_t height = settings_.capture_window.effective_height;
  // A window the sensor cannot read has no image, whatever its stored numbers multiply to.
  if (bits == 0 || !camera_.CheckCaptureWindow() || width <= 0 || height <= 0 ||
      width > CQuorixM41TQPLDSdk::kSensorWidth || height > CQuorixM41TQPLDSdk::kSensorHeight) {
    if (row_bytes != nullptr) *row_bytes = 0;
    return 0;
  }
  const int64_t stride = ImageStride(width / divisor, bits);
  if (row_bytes != nullptr) *row_bytes = static_cast<int32_t>(stride);
  return stride * (height / divisor);
}
}  // namespace quorix
