// Settings the exports set and read directly: colour mode, sub-sampling, wait time, clock, the
// mirrors as stored, the automatic exposure mode, the exposure time and the preview placement.
#include "camera/capture_modes.h"
#include "camera/quorix.h"

namespace quorix {

int32_t CQuorix::SetColorMode(int32_t bits) {
  const int32_t code = ColorModeForDepth(bits);
  if (code < 0) return Fail(QUORIX_ERR_INVALID_ARGUMENT);
  // A running capture keeps the mode it was prepared with; the next start takes this one.
  color_mode = code;
  return 1;
}

int32_t CQuorix::GetColorMode() const {
  return ColorModeSignificantBits(color_mode);
}

int32_t CQuorix::SetSubSample(int32_t value) {
  if (value != 0) return 0;
  sub_sample = value;
  return 1;
}

int32_t CQuorix::SetWaitTime(int32_t ms) {
  if (ms < 0) return 0;
  wait_time_ms = ms;
  return 1;
}

int32_t CQuorix::SetHalfClock(int32_t value) {
  clock = value;  // applied at the next capture preparation
  return 1;
}

int32_t CQuorix::GetMirrorH() {
  if (!device_) return Fail(QUORIX_ERR_NOT_READY);
  return analog.mirror_h;
}

int32_t CQuorix::GetMirrorV() {
  if (!device_) {
    PostError(QUORIX_ERR_NOT_READY);
    return 0;
  }
  return analog.mirror_v;
}

int32_t CQuorix::SetAutoIris(int32_t mode) {
  if (static_cast<uint32_t>(mode) > 2) {
    PostError(QUORIX_ERR_INVALID_ARGUMENT);
    return 0;
  }
  analog.auto_iris = mode;
  return 1;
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

int32_t CQuorix::GetAutoIris(int32_t* valid) const {
  if (valid != nullptr) *valid = 1;
  return analog.auto_iris;
}

int32_t CQuorix::SetPreviewWindow(QuorixWindow parent, int32_t x, int32_t y, int32_t width,
                                  int32_t height) {
  if (!HasDevice()) return Fail(QUORIX_ERR_NOT_READY);
  MutexLock control(control_.lock());  // a start opens the window under it
  preview_.Place(parent, x, y, width, height);
  return 1;
}

}  // namespace quorix
