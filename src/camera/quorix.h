// The camera object behind one handle: settings, owned device and image objects, error history.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "QuorixSdk.h"
#include "camera/capture_control.h"
#include "camera/capture_modes.h"
#include "camera/capture_session.h"
#include "camera/capture_settings.h"
#include "camera/device_requests.h"
#include "camera/error_reporter.h"
#include "camera/frame_queue.h"
#include "camera/frame_store.h"
#include "camera/preview_window.h"
#include "camera/sensor_control.h"
#include "camera/shared_section.h"
#include "common/mutex.h"
#include "common/relaxed.h"
#include "output/avi_recorder.h"
#include "settings/camera_settings.h"
#include "settings/open_dialogs.h"

namespace quorix {

class CaptureWindowControl;
class CImageBuffer;
class DialogFrames;
class FilterValueAccess;
class CQuorixM41TQPLDSdk;
class ImageFiles;
class PropertyDialogs;
class StoredSettings;
enum class FrameOrder : int32_t;
enum class PngCompression : int32_t;

class CQuorix : private CaptureSession::Owner, private CaptureControl::Camera {
 public:
  static constexpr const char* kLibraryFileName = "QuorixSdk_M41RZ_PLD.dll";
  static constexpr int32_t kSensorWidth = 1360;
  static constexpr int32_t kSensorHeight = 1024;

  CQuorix();
  virtual ~CQuorix();
  CQuorix(const CQuorix&) = delete;
  CQuorix& operator=(const CQuorix&) = delete;

  // ---- lifecycle ----
  int32_t Initialize(QuorixWindow notify_window);
  int32_t Close() EXCLUDES(control_.lock()) { return control_.Close(); }
  int32_t CheckCaptureWindow() const override;  // quorix_forwards.cpp
  // 1 when this object now holds the slot; 0 when another holds it or there is no such slot.
  int32_t ClaimDeviceSlot(int32_t number);
  int32_t ReleaseDeviceSlot(int32_t number);
  uint64_t SlotOwnerValue() const;

  // ---- devices (DeviceRequests) ----
  int32_t SetDeviceNumber(int32_t number) { return devices_.SetDeviceNumber(number); }
  int32_t EnumDevice(char* entries) { return devices_.EnumDevice(entries); }
  int32_t EnumDeviceW(QuorixWChar* entries) { return devices_.EnumDeviceW(entries); }
  int32_t GetDeviceName(int32_t number, char* name, int32_t length) {
    return devices_.GetDeviceName(number, name, length);
  }
  int32_t GetDeviceNameW(int32_t number, QuorixWChar* name, int32_t length) {
    return devices_.GetDeviceNameW(number, name, length);
  }
  int32_t GetCameraInfo(QuorixCameraInfo* info) { return devices_.GetCameraInfo(info); }
  int32_t ReadRegister(uint8_t reg, int32_t* valid) { return devices_.ReadRegister(reg, valid); }
  int32_t WriteRegister(uint8_t reg, uint32_t value) { return devices_.WriteRegister(reg, value); }
  int32_t ReadSromId(int32_t index, int32_t* valid) { return devices_.ReadSromId(index, valid); }
  int32_t WriteSromId(int32_t index, int32_t value) { return devices_.WriteSromId(index, value); }
  int32_t GetIOPort(uint8_t* port) { return devices_.GetIOPort(port); }
  int32_t SetIOPort(int32_t value) { return devices_.SetIOPort(value); }

  // ---- simple settings (quorix_simple_settings.cpp) ----
  int32_t SetColorMode(int32_t bits);
  int32_t GetColorMode() const;
  int32_t SetSubSample(int32_t value);
  int32_t GetSubSample() const { return sub_sample; }
  int32_t SetWaitTime(int32_t ms);
  int32_t GetWaitTime() const { return wait_time_ms; }
  int32_t SetHalfClock(int32_t value);
  int32_t GetHalfClock(int32_t* valid) { return devices_.GetHalfClock(valid); }
  int32_t SetMirrorH(int32_t flag) { return devices_.SetMirrorH(flag); }
  int32_t GetMirrorH();
  int32_t SetMirrorV(int32_t flag) { return devices_.SetMirrorV(flag); }
  int32_t GetMirrorV();
  int32_t SetAutoIris(int32_t mode);
  int32_t GetAutoIris(int32_t* valid) const;

  // ---- errors (ErrorReporter) ----
  int32_t RecordError(int32_t error) { return errors_.Record(error); }
  void PostError(int32_t error) const { errors_.Post(error); }
  int32_t Fail(int32_t error) { return errors_.Fail(error); }
  int32_t GetLastError() { return errors_.Pop(); }

  // ---- image pipeline (under the frame lock, which the capture operations hold) ----
  // Turns the frame in the raw buffer of colour mode `mode` into the mode's finished image.
  void ConvertFrame(int32_t mode) REQUIRES(frames_.lock()) { ConvertFrame(frames_, mode); }
  // Demosaics the raw `source` into the colour buffer `destination`, with white balance. 1.
  int32_t Demosaic(CImageBuffer* destination, CImageBuffer* source);
  CameraImageBuffers& image_buffers() { return frames_.unguarded_buffers(); }

  // ---- capture window (the sensor area read out; CaptureWindowControl, quorix_forwards.cpp) ----
  int32_t SetCaptureWindow(int32_t width, int32_t height);
  int32_t SetCaptureWindowEx(int32_t total_width, int32_t horizontal_start, int32_t effective_width,
                             int32_t total_height, int32_t vertical_start,
                             int32_t effective_height);
  int32_t GetCaptureWindowEx(int32_t* total_width, int32_t* horizontal_start,
                             int32_t* effective_width, int32_t* total_height,
                             int32_t* vertical_start, int32_t* effective_height) const;

  // ---- configuration file and wide file names (quorix_forwards.cpp) ----
  int32_t LoadConfigFile(const char* path);
  std::vector<std::pair<int32_t, int32_t>> ConfigPairs();
  // The narrow file name of a W export, or nothing after recording error 12.
  std::optional<std::string> NarrowFileName(const char16_t* name);

  bool HasDevice() const { return device_ != nullptr; }
  CQuorixM41TQPLDSdk* device() const { return device_.get(); }

  // Runs `f` holding the frame lock: the image buffers against concurrent capture, copy and
  // save. Never call it from inside `f`, nor with another lock held.
  template <typename F>
  decltype(auto) WithFrameLock(F&& f) EXCLUDES(frames_.lock()) {
    return frames_.WithLock(std::forward<F>(f));
  }
  // The colour mode of the finished images: the running capture's (it keeps the mode it started
  // with), else the one set for the next capture.
  int32_t image_color_mode() const { return control_.image_color_mode(); }

  // ---- image files (ImageFiles, quorix_forwards.cpp) and AVI recording (CaptureControl) ----
  // Save the finished image of the colour mode; errors 1 (no device, no image yet, wide name
  // not convertible); a writer's failure returns 0 without an error.
  int32_t SaveImage(const char* path, int32_t format);
  int32_t SaveImageW(const char16_t* path, int32_t format);
  // The common part: copies the finished image under the frame lock and encodes it after
  // releasing the lock, so capture keeps its rate while a file is written.
  int32_t SaveFinishedImage(const char* path, int32_t format);
  // Records the live picture into `path` for `duration_ms`; errors 1, 9, 12, 3.
  int32_t Record(const char* path, int32_t duration_ms, int32_t preview_flag)
      EXCLUDES(control_.lock()) {
    return control_.Record(path, duration_ms, preview_flag != 0);
  }
  int32_t RecordW(const char16_t* path, int32_t duration_ms, int32_t preview_flag)
      EXCLUDES(control_.lock());
  // Starts the record thread on the running capture's finished images; errors 12 (file) and 3.
  int32_t StartRecording(const char* path, uint32_t duration_ms) REQUIRES(control_.lock()) {
    return control_.StartRecordingLocked(path, duration_ms);
  }
  // Ends a recording (its file is finished) and waits for the record thread. Not under the
  // frame lock.
  void StopRecording() { recorder_.Stop(); }
  // The capture thread's announcement of a new finished image (the recorder's new-frame flag).
  void NotifyRecorder() override { recorder_.NotifyNewFrame(); }
  bool IsRecording() const { return recorder_.recording(); }
  const AviRecorder& recorder() const { return recorder_; }

  QuorixWindow notify_window() const { return errors_.window(); }
  const CSharedSection& shared_section() const { return section_; }

  // ---- filter values (identifiers 1 to 28; FilterValueAccess, quorix_forwards.cpp) ----
  int32_t GetFilterValue(int32_t id, int32_t* valid);
  int32_t SetFilterValue(int32_t id, int32_t value);
  // Store the global gain (and the four colour gains) or the exposure lines and program the
  // sensor with them, as one step: the setters and automatic exposure on the capture thread
  // both come here.
  void ApplyGlobalGain(int32_t gain) { sensor_.ApplyGlobalGain(gain); }
  void ApplyExposureLines(int32_t lines) { sensor_.ApplyExposureLines(lines); }

  // ---- capture (CaptureControl; the capture thread is CaptureSession's) ----
  int32_t Capture() EXCLUDES(control_.lock()) { return control_.Capture(); }
  int32_t SnapShot(uint8_t* buffer, int32_t size, int32_t top_down_rows) EXCLUDES(control_.lock()) {
    return control_.SnapShot(buffer, size, top_down_rows);
  }
  int32_t GetImage(uint8_t* buffer, int32_t size, int32_t top_down_rows) {
    return control_.GetImage(buffer, size, top_down_rows);
  }
  int32_t StartPreview() EXCLUDES(control_.lock()) { return control_.StartPreview(); }
  // Quorix_StartPreview: a start with no frame messages and no application buffer of its own.
  int32_t StartPreviewAlone() EXCLUDES(control_.lock()) { return control_.StartPreviewAlone(); }
  int32_t StopPreview() EXCLUDES(control_.lock()) { return control_.StopPreview(); }
  int32_t Preview() EXCLUDES(control_.lock()) { return control_.Preview(); }
  int32_t CallBackPreview(QuorixWindow window, uint8_t* buffer, int32_t size, int32_t top_down_rows)
      EXCLUDES(control_.lock()) {
    return control_.CallBackPreview(window, buffer, size, top_down_rows);
  }
  int32_t Trigger(QuorixWindow window, uint8_t* buffer, int32_t size, int32_t top_down_rows)
      EXCLUDES(control_.lock()) {
    return control_.Trigger(window, buffer, size, top_down_rows);
  }
  // One frame of the running trigger capture from software: a QUORIX_EXT_ status.
  int32_t SoftwareTrigger() EXCLUDES(control_.lock()) { return control_.SoftwareTrigger(); }
  int32_t GetRealExposureTime(int32_t* valid);
  int32_t SetRealExposureTime(int32_t microseconds);
  // True while continuous or trigger capture runs: buffers and geometry must not change then.
  bool CaptureRunning() const { return capture_settings_.running(); }
  // The stored capture window and video format of the device number, as the Camera dialog's OK
  // loads them: 1, or 0 while capture runs or when the camera has no stored format.
  int32_t ReloadStoredFormat();  // quorix_forwards.cpp
  // The counters of the current or last capture run.
  const StreamStatistics& capture_statistics() const { return capture_.statistics(); }
  // Which frame continuous capture takes next: the newest (the classic behaviour) or every frame
  // in order. Any thread, also while capture runs; the next wait follows it.
  void SetFrameOrder(FrameOrder order) { frame_order_ = static_cast<int32_t>(order); }
  FrameOrder frame_order() const { return static_cast<FrameOrder>(frame_order_.load()); }
  // The application buffers that continuous and trigger capture fill, with each frame's record.
  FrameQueue& frame_queue() { return frame_queue_; }
  // Bytes of one image of the current colour mode and capture window (0 when no capture is
  // possible with them); `row_bytes` receives the stride.
  int64_t ImageBytes(int32_t* row_bytes) const { return control_.ImageBytes(row_bytes); }
  // For Quorix_Release: ends capture and refuses every later start, also of a call on another
  // thread that still holds this object. Once it returns, no capture of this object writes an
  // application buffer or posts a frame message again; waiters on the frame queue learn why.
  void Release() EXCLUDES(control_.lock()) { control_.Release(); }
  void SetPngCompression(PngCompression compression) {
    png_compression_ = static_cast<int32_t>(compression);
  }
  PngCompression png_compression() const {
    return static_cast<PngCompression>(png_compression_.load());
  }
  // The run flag of the capture thread: 0 stopped, 1 running, 2 paused.
  int32_t run_flag() const { return capture_.run_flag(); }
  // Keeps a running capture's thread idle (a dialog changes its settings meanwhile), or lets it
  // run again. Nothing happens without a running capture.
  void SetCapturePaused(bool paused) { capture_.SetPaused(paused); }

  // ---- property dialogs (DialogFrames, quorix_forwards.cpp): modal on the calling thread; 1
  // once the dialog closed, 0 after recording error 1 (no device), 11 (no dialogs in this build)
  // or 4 (the dialog could not be made) ----
  int32_t SetImageDlg(QuorixWindow owner);
  int32_t SetAnalogDlg(QuorixWindow owner);
  int32_t SetCameraDlg(QuorixWindow owner);
  // Where the dialogs come from: this build's own, unless a test scripts them.
  void UsePropertyDialogs(PropertyDialogs& dialogs);

  // ---- preview window ----
  int32_t SetPreviewWindow(QuorixWindow parent, int32_t x, int32_t y, int32_t width,
                           int32_t height);
  QuorixWindow preview_window() const { return preview_.window(); }

  // ---- settings that the exports and the capture thread share ----
  SizeRecord capture_window;
  FilterSettings filter;
  AnalogSettings analog;
  RelaxedInt capture_mode = kCaptureIdle;
  RelaxedInt color_mode = 0;
  RelaxedInt sub_sample = 0;
  RelaxedInt wait_time_ms = 10;
  RelaxedInt clock = 0;
  RelaxedInt image_ready = 0;
  RelaxedInt frame_rate = 0;
  RelaxedInt trigger_timeout_ms = 3000;
  RelaxedInt device_number = 0;
  // x, y, width, height of the preview window.
  RelaxedInt preview_x = 0, preview_y = 0;
  RelaxedInt preview_width = kSensorWidth, preview_height = kSensorHeight;
  ExposureArithmetic exposure_arithmetic;

 private:
  // ---- CaptureSession::Owner and CaptureControl::Camera ----
  bool ClaimSlot(int32_t instance) override { return ClaimDeviceSlot(instance) != 0; }
  void ReleaseSlot(int32_t instance) override { ReleaseDeviceSlot(instance); }
  // The one place where a capture's end reaches the recording: on a stop and on a loss.
  void FinishCaptureOutputs() override { StopRecording(); }
  void ConvertFrame(FrameStore& frames, int32_t mode) override REQUIRES(frames.lock());

  // The nine image buffers of a new camera, empty; false when one could not be made.
  bool CreateImageBuffers();

  CSharedSection section_;
  std::unique_ptr<CQuorixM41TQPLDSdk> device_;
  // Programs device_ with the analog values; owns the analog lock.
  SensorControl sensor_{device_, analog, exposure_arithmetic, clock};
  // A FrameOrder and a PngCompression, set by the constructor.
  RelaxedInt frame_order_;
  RelaxedInt png_compression_;
  // The error history and the notification window.
  ErrorReporter errors_;
  // The image buffers, the conversion workspace and the frame lock.
  FrameStore frames_;
  // The property dialogs open on this camera, which the capture thread refreshes.
  OpenDialogs open_dialogs_;
  // Its thread reads the buffers under the frame lock, so it stops before they go.
  AviRecorder recorder_;
  // Before the capture session: the capture thread fills its buffers until it ends.
  FrameQueue frame_queue_;
  // What capture reads of the settings above.
  CaptureSettings capture_settings_{capture_window, color_mode,   sub_sample,   wait_time_ms,
                                    clock,          frame_order_, capture_mode, trigger_timeout_ms,
                                    image_ready,    frame_rate};
  // The window that capture draws into; it goes after the capture thread has ended.
  PreviewWindow preview_{
      {preview_x, preview_y, preview_width, preview_height}, capture_settings_, frames_, errors_};
  // Its thread runs the capture loops over everything above, so it ends before they go.
  CaptureSession capture_{*this,    device_, frames_,          frame_queue_,
                          preview_, errors_, capture_settings_};
  // Admission, preparation, starts and stops; the capture control lock.
  CaptureControl control_{*this,   device_,  capture_settings_, frames_,  capture_, frame_queue_,
                          sensor_, preview_, recorder_,         section_, errors_};
  // The stored capture window, video format, analog, filter and gray values and the
  // configuration list.
  const std::unique_ptr<StoredSettings> stored_;
  // Requests to the device from application threads, under the capture control lock.
  DeviceRequests devices_{device_,       control_,          sensor_, *stored_,
                          device_number, capture_settings_, errors_};
  // The capture window's check and its changes.
  const std::unique_ptr<CaptureWindowControl> window_;
  // The generic filter value getter and setter.
  const std::unique_ptr<FilterValueAccess> filter_values_;
  // Saving the finished image.
  const std::unique_ptr<ImageFiles> image_files_;
  // The frames around the property dialogs.
  const std::unique_ptr<DialogFrames> dialogs_;
};

}  // namespace quorix
