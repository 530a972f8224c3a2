// The frames around the property dialogs: what each prepares before its dialog opens, and what it
// keeps or restores afterwards; around the Camera dialog, capture is paused or stopped and then
// resumed as it was.
#pragma once

#include <cstdint>
#include <memory>

#include "QuorixSdk.h"

namespace quorix {

class CaptureControl;
class CaptureSession;
class CQuorixM41TQPLDSdk;
class ErrorReporter;
class OpenDialogs;
class PropertyDialogs;
class SensorControl;
class StoredSettings;
struct AnalogSettings;
struct CaptureSettings;
struct FilterSettings;

class DialogFrames {
 public:
  // The camera object's settings and parts the dialogs show and change.
  struct Parts {
    FilterSettings& filter;
    AnalogSettings& analog;
    SensorControl& sensor;
    OpenDialogs& open_dialogs;
    const CaptureSettings& capture;
    CaptureControl& control;
    CaptureSession& session;
    StoredSettings& stored;
    const std::unique_ptr<CQuorixM41TQPLDSdk>& device;
    ErrorReporter& errors;
  };
  explicit DialogFrames(const Parts& parts);
  DialogFrames(const DialogFrames&) = delete;
  DialogFrames& operator=(const DialogFrames&) = delete;

  // Modal on the calling thread; 1 once the dialog closed, 0 after recording error 1 (no
  // device), 11 (no dialogs in this build) or 4 (the dialog could not be made).
  int32_t Image(QuorixWindow owner);
  int32_t Analog(QuorixWindow owner);
  int32_t Camera(QuorixWindow owner);
  // Where the dialogs come from: this build's own, unless a test scripts them.
  void Use(PropertyDialogs& dialogs) { dialogs_ = &dialogs; }

 private:
  // 1 when a dialog may open, else the recorded error's 0.
  int32_t Admit();

  Parts parts_;
  PropertyDialogs* dialogs_;
};

}  // namespace quorix
