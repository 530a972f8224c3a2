// Capture control: which capture operation the capture mode admits, the preparation of the
// device and the buffers, and the starts and stops of every kind of capture, behind one lock.
#pragma once

#include <cstdint>
#include <memory>

#include "QuorixSdk.h"
#include "camera/capture_modes.h"
#include "camera/capture_settings.h"
#include "camera/frame_store.h"
#include "common/mutex.h"
#include "common/relaxed.h"

namespace quorix {

class AviRecorder;
class CaptureSession;
class CQuorixM41TQPLDSdk;
class CSharedSection;
class ErrorReporter;
class FrameQueue;
class PreviewWindow;
class SensorControl;

class CaptureControl {
 public:
  // What capture control needs of the camera object: the capture window's check, and the image
  // pipeline and outputs it shares with the capture thread.
  class Camera {
   public:
    virtual int32_t CheckCaptureWindow() const = 0;
    virtual void ConvertFrame(FrameStore& frames, int32_t mode) REQUIRES(frames.lock()) = 0;
    virtual void FinishCaptureOutputs() = 0;

   protected:
    ~Camera() = default;
  };

  // `device` may be null until the camera object is initialised: every operation checks it.
  CaptureControl(Camera& camera, const std::unique_ptr<CQuorixM41TQPLDSdk>& device,
                 CaptureSettings& settings, FrameStore& frames, CaptureSession& session,
                 FrameQueue& queue, SensorControl& sensor, PreviewWindow& preview,
                 AviRecorder& recorder, const CSharedSection& section, ErrorReporter& errors);
  CaptureControl(const CaptureControl&) = delete;
  CaptureControl& operator=(const CaptureControl&) = delete;

  // Serialises capture starts and stops, capture preparation and every change that reaches the
  // device from application threads. The capture thread never takes it, so a stop can wait for
  // the thread while holding it. Not recursive: an operation that calls another one under it
  // calls its Locked form.
  Mutex& lock() RETURN_CAPABILITY(lock_) { return lock_; }

  // ---- the capture exports; each takes the lock ----
  int32_t Capture() EXCLUDES(lock_);
  int32_t SnapShot(uint8_t* buffer, int32_t size, int32_t top_down_rows) EXCLUDES(lock_);
  int32_t StartPreview() EXCLUDES(lock_);
  // Quorix_StartPreview: a start with no frame messages and no application buffer of its own.
  int32_t StartPreviewAlone() EXCLUDES(lock_);
  int32_t StopPreview() EXCLUDES(lock_);
  int32_t Preview() EXCLUDES(lock_);
  int32_t CallBackPreview(QuorixWindow window, uint8_t* buffer, int32_t size, int32_t top_down_rows)
      EXCLUDES(lock_);
  int32_t Trigger(QuorixWindow window, uint8_t* buffer, int32_t size, int32_t top_down_rows)
      EXCLUDES(lock_);
  // One frame of the running trigger capture from software: a QUORIX_EXT_ status.
  int32_t SoftwareTrigger() EXCLUDES(lock_);
  int32_t Close() EXCLUDES(lock_);
  // Ends capture and refuses every later start, also of a call on another thread that still
  // holds the camera object.
  void Release() EXCLUDES(lock_);
  // Records the live picture into `path` for `duration_ms` (a negative one taken as its unsigned
  // value), with the preview window when `with_window`; errors 9, 1, 12, 3.
  int32_t Record(const char* path, int32_t duration_ms, bool with_window) EXCLUDES(lock_);
  // The finished image of the current colour mode into `buffer`; errors 1 and 3.
  int32_t GetImage(uint8_t* buffer, int32_t size, int32_t top_down_rows) EXCLUDES(frames_.lock());

  // ---- for operations of the camera object that hold the lock themselves ----
  int32_t StartPreviewLocked() REQUIRES(lock_);
  int32_t StopPreviewLocked() REQUIRES(lock_);
  int32_t CloseLocked() REQUIRES(lock_);
  // Starts the record thread on the running capture's finished images; errors 12 (file) and 3,
  // the camera closed.
  int32_t StartRecordingLocked(const char* path, uint32_t duration_ms) REQUIRES(lock_);
  // A switch of device frees the frame memory: the next capture prepares again.
  void ForgetPreparation() REQUIRES(lock_) { prepared_ = PreparedCapture{}; }

  // The colour mode of the finished images: the running capture's (it keeps the mode it started
  // with), else the one set for the next capture.
  int32_t image_color_mode() const {
    const int32_t running = running_color_mode_;
    return running >= 0 ? running : settings_.color_mode.load();
  }
  // Bytes of one image of the colour mode and capture window set for the next capture (0 when
  // no capture is possible with them); `row_bytes` receives the stride.
  int64_t ImageBytes(int32_t* row_bytes) const;

 private:
  // The common start of Capture and StartPreview: refuses what the capture mode excludes
  // (error 1) and prepares the camera (its error, then 1). kProceed: prepared.
  Admission AdmitAndPrepare(CaptureOperation operation) REQUIRES(lock_);
  // False, after recording error 1, when no capture may start: no device, released, or refused
  // by the capture mode. Stops a capture that ended by itself first.
  bool Admits(CaptureOperation operation) REQUIRES(lock_);
  int32_t PrepareCapture() REQUIRES(lock_);
  bool PreparationIsCurrent() const REQUIRES(lock_);
  int32_t StartPreviewWithWindow() REQUIRES(lock_);
  // A capture whose thread ended by itself (lost device) still holds its mode until stopped: a
  // new start stops it first.
  void StopCaptureEndedByItself() REQUIRES(lock_);
  // Where the next frames go (see FrameDelivery::SetTarget).
  void SetTarget(QuorixWindow window, uint8_t* buffer, int32_t size, int32_t top_down_rows)
      EXCLUDES(frames_.lock());
  // Quorix_Record's capture: continuous, delivering nowhere but to the recording (and the
  // preview window with `with_window`). 0 after recording error 12, the camera closed.
  int32_t StartForRecording(bool with_window) REQUIRES(lock_);
  // The start of a continuous or trigger run from the current preparation.
  void BeginRun() REQUIRES(lock_);

  Camera& camera_;
  const std::unique_ptr<CQuorixM41TQPLDSdk>& device_;
  CaptureSettings& settings_;
  FrameStore& frames_;
  CaptureSession& session_;
  FrameQueue& queue_;
  SensorControl& sensor_;
  PreviewWindow& preview_;
  AviRecorder& recorder_;
  const CSharedSection& section_;
  ErrorReporter& errors_;

  // Lock order: capture control, frame lock, analog lock (SensorControl), the device's sensor
  // lock.
  Mutex lock_ ACQUIRED_BEFORE(frames_.lock());
  PreparedCapture prepared_ GUARDED_BY(lock_);
  // Set by Release: no capture starts any more.
  bool released_ GUARDED_BY(lock_) = false;
  // The colour mode of a running continuous or trigger capture, -1 without one: set under the
  // lock, read by any thread.
  RelaxedInt running_color_mode_ = -1;
};

}  // namespace quorix
