// The capture window: the sensor area read out, its check, and its changes from application
// threads, which reach the sensor under the capture control lock.
#pragma once

#include <cstdint>
#include <memory>

#include "camera/capture_control.h"
#include "common/mutex.h"
#include "common/relaxed.h"

namespace quorix {

class CQuorixM41TQPLDSdk;
class ErrorReporter;
struct CaptureSettings;
struct SizeRecord;

class CaptureWindowControl {
 public:
  // `window` and `device_number` are the camera object's fields; `capture` what capture reads
  // of them.
  CaptureWindowControl(SizeRecord& window, const CaptureSettings& capture,
                       const RelaxedInt& device_number,
                       const std::unique_ptr<CQuorixM41TQPLDSdk>& device, CaptureControl& control,
                       ErrorReporter& errors);
  CaptureWindowControl(const CaptureWindowControl&) = delete;
  CaptureWindowControl& operator=(const CaptureWindowControl&) = delete;

  // The stored window of the camera whose effective size is `width` x `height`; refused with
  // error 1 while capture runs, error 4 when none is stored.
  int32_t Set(int32_t width, int32_t height) EXCLUDES(control_.lock());
  // A window of the caller's own; an invalid one stays stored (and readable) after error 7,
  // and capture preparation refuses it.
  int32_t SetEx(int32_t total_width, int32_t horizontal_start, int32_t effective_width,
                int32_t total_height, int32_t vertical_start, int32_t effective_height)
      EXCLUDES(control_.lock());
  int32_t GetEx(int32_t* total_width, int32_t* horizontal_start, int32_t* effective_width,
                int32_t* total_height, int32_t* vertical_start, int32_t* effective_height) const;
  // 1 when the window lies on the sensor and the sub-sampling mode allows capture.
  int32_t Check() const;
  // The window as it stands to the sensor; an invalid one is replaced by the full sensor (the
  // buffer count stays) after error 7.
  void SendOrFallBack();

 private:
  void Send();

  SizeRecord& window_;
  const CaptureSettings& capture_;
  const RelaxedInt& device_number_;
  const std::unique_ptr<CQuorixM41TQPLDSdk>& device_;
  CaptureControl& control_;
  ErrorReporter& errors_;
};

}  // namespace quorix
