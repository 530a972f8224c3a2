// The capture lifecycle in one place: which capture operation each capture mode admits.
#pragma once

#include <cstdint>

#include "image/color_mode.h"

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
// Bits per pixel of colour-mode codes 0 to 5 as stored (0 for any other code): the image
// pipeline's table.
constexpr int32_t ColorModeBits(int32_t mode) {
  return ColorModeBitsPerPixel(mode);
}

// Modes 1, 4 and 5 take 10-bit samples as 2-byte words.
constexpr bool UsesWordSamples(int32_t mode) {
  return mode == 1 || mode == 4 || mode == 5;
}

// The factor by which a sub-sampling value shrinks each side of the capture window.
constexpr int32_t SubSampleDivisor(int32_t sub_sample) {
  switch (sub_sample) {
    case 1:
    case 17:
      return 2;
    case 2:
    case 18:
      return 4;
    case 3:
    case 19:
      return 8;
    default:
      return 1;
  }
}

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
