// The capture lifecycle in one place: which capture operation each capture mode admits.
#pragma once

#include <cstdint>

namespace quorix {

// Capture modes: which capture operations are allowed and what a stop must undo.
enum CaptureMode : int32_t {
  kCaptureIdle = 0,
  kCaptureContinuous = 1,
  kCaptureSnapshots = 2,
  kCaptureTrigger = 3,
};

enum class CaptureOperation : uint8_t { kCapture, kSnapShot, kStartPreview, kTrigger };

enum class Admission : uint8_t {
  kProceed,      // run the operation
  kAlreadyDone,  // the mode already is what the operation would make: succeed, do nothing
  kRefuse,       // not allowed in this mode: error 1
};

// Stop, close and release leave every mode for idle and are always admitted; GetImage does not
// depend on the mode.
constexpr Admission Admit(CaptureOperation operation, int32_t mode) {
  switch (operation) {
    case CaptureOperation::kCapture:
      if (mode == kCaptureIdle) return Admission::kProceed;
      return mode == kCaptureSnapshots ? Admission::kAlreadyDone : Admission::kRefuse;
    case CaptureOperation::kSnapShot:
      return mode == kCaptureIdle || mode == kCaptureSnapshots ? Admission::kProceed
                                                               : Admission::kRefuse;
    case CaptureOperation::kStartPreview:
      if (mode == kCaptureIdle) return Admission::kProceed;
      return mode == kCaptureContinuous ? Admission::kAlreadyDone : Admission::kRefuse;
    case CaptureOperation::kTrigger:
      // A second trigger start would run a second thread over the first one's handles.
      return mode == kCaptureIdle ? Admission::kProceed : Admission::kRefuse;
  }
  return Admission::kRefuse;
}

}  // namespace quorix
