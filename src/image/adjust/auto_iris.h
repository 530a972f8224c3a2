// Automatic exposure control: measures five windows of the raw frame and turns the analog gain or
// the exposure up or down for later frames. The camera object runs it once per frame.
#pragma once

#include <array>
#include <cstdint>

namespace quorix {

class CImageBuffer;

enum AutoIrisMode : int32_t {
  kAutoIrisOff = 0,
  kAutoIrisExposure = 1,
  kAutoIrisGain = 2,
};

// What automatic exposure needs from the camera. The camera implements it over its model control:
// the Apply calls must do exactly what the gain and exposure-time setters do (set the device, store
// the setting, refresh the Analog dialog if it is open).
class AutoIrisControl {
 public:
  virtual ~AutoIrisControl() = default;
  virtual int32_t Gain() = 0;
  virtual int32_t LowestGain() = 0;
  virtual int32_t HighestGain() = 0;
  virtual void ApplyGain(int32_t gain) = 0;
  // The exposure register counts down from 1070: the effective exposure is 1070 - register.
  virtual int32_t ExposureRegister() = 0;
  virtual int32_t LowestExposureRegister() = 0;
  virtual int32_t HighestExposureRegister() = 0;
  virtual void ApplyExposureRegister(int32_t value) = 0;
};

// The correction factor for the five window means (8-bit scale): each very bright window takes
// some off, each dark window adds some.
double AutoIrisFactor(const std::array<int32_t, 5>& window_means);

// The next gain for factor d, within lowest..highest.
int32_t NextAutoIrisGain(int32_t gain, double d, int32_t lowest, int32_t highest);

// The next exposure register for factor d, within lowest..highest.
int32_t NextAutoIrisExposure(int32_t exposure_register, double d, int32_t lowest, int32_t highest);

// One step of automatic exposure on the raw frame (8- or 16-bit, after mirroring). Returns 0 at
// once when the mode is not exposure or gain or there is no frame, else 1. A factor between 0.6
// and 1.2 (exclusive) changes nothing.
int32_t RunAutoIris(CImageBuffer* raw, int32_t mode, AutoIrisControl& control);

}  // namespace quorix
