/*
 * Keeps the stored analog values and the sensor's registers in step. Each setter takes
 * analog_lock_ and writes both the field in the AnalogSettings it points to and the matching
 * device register, so a reader holding the lock sees the two agree. The Analog dialog reaches
 * these setters through the AnalogSensor overrides, and automatic exposure through the nested
 * AutoIris, which calls ApplyGlobalGain and ApplyExposureLines. The exposure functions convert
 * between microseconds and exposure lines with the period of the stored clock and record the
 * arithmetic for display. Methods that reach the sensor dereference device_, so the device must
 * exist before they are called.
 */
#include "camera/sensor_control.h"

#include "camera/exposure_time.h"
#include "device/quorix_m41_sdk.h"

namespace quorix {

// All four colour gains follow the global gain. The register takes the value modulo 65536, so
// 70000 becomes 4464.
void SensorControl::ApplyGlobalGain(int32_t gain) {
  MutexLock lock(analog_lock_);
  analog_->global_gain = gain;
  analog_->color_gain_r = gain;
  analog_->color_gain_g1 = gain;
  analog_->color_gain_g2 = gain;
  analog_->color_gain_b = gain;
  device_->SetGain(static_cast<uint16_t>(gain));
}

void SensorControl::ApplyExposureLines(int32_t lines) {
  MutexLock lock(analog_lock_);
  analog_->exposure = lines;
  device_->SetExposure(static_cast<uint16_t>(lines));
}

// Only the position of the mirrors changes between the orders: kMirrorsFirst sends them before
// gain and exposure, kGainFirst after them.
void SensorControl::SendAnalogSettings(Order order) {
  MutexLock lock(analog_lock_);
  CQuorixM41TQPLDSdk& sensor = *device_;
  if (order == Order::kMirrorsFirst) {
    sensor.SetMirrorV(analog_->mirror_v);
    sensor.SetMirrorH(analog_->mirror_h);
  }
  sensor.SetGain(static_cast<uint16_t>(analog_->global_gain));
  sensor.SetExposure(static_cast<uint16_t>(analog_->exposure));
  if (order == Order::kGainFirst) {
    sensor.SetMirrorV(analog_->mirror_v);
    sensor.SetMirrorH(analog_->mirror_h);
  }
}

void SensorControl::LoadFromSensor() {
  MutexLock lock(analog_lock_);
  const CQuorixM41TQPLDSdk& sensor = *device_;
  analog_->global_gain = sensor.GetGain();
  analog_->exposure = sensor.GetExposure();
  // The colour gains are not read from the sensor; each one starts at 0.
  analog_->color_gain_g1 = 0;
  analog_->color_gain_r = 0;
  analog_->color_gain_b = 0;
  analog_->color_gain_g2 = 0;
  analog_->mirror_v = sensor.GetMirrorV();
  analog_->mirror_h = sensor.GetMirrorH();
}

// The registers are written first; afterwards every stored value, the colour gains included, is
// replaced by `kept`.
void SensorControl::Restore(const AnalogSettings& kept) {
  MutexLock lock(analog_lock_);
  CQuorixM41TQPLDSdk& sensor = *device_;
  sensor.SetGain(kept.global_gain);
  sensor.SetExposure(kept.exposure);
  sensor.SetMirrorV(kept.mirror_v);
  sensor.SetMirrorH(kept.mirror_h);
  *analog_ = kept;
}

void SensorControl::ApplyGain(int32_t gain) {
  MutexLock lock(analog_lock_);
  analog_->global_gain = gain;
  device_->SetGain(static_cast<uint16_t>(gain));
}

void SensorControl::ApplyExposure(int32_t exposure) {
  ApplyExposureLines(exposure);
}

void SensorControl::ApplyMirrorV(int32_t flag) {
  MutexLock lock(analog_lock_);
  device_->SetMirrorV(flag != 0);
  // The stored flag is normalised, so a flag of 5 is stored as 1.
  analog_->mirror_v = flag != 0 ? 1 : 0;
}

void SensorControl::ApplyMirrorH(int32_t flag) {
  MutexLock lock(analog_lock_);
  device_->SetMirrorH(flag != 0);
  analog_->mirror_h = flag != 0 ? 1 : 0;
}

ExposureTiming SensorControl::Timing() const {
  return {arithmetic_.clocks_per_line, arithmetic_.fixed_clocks, arithmetic_.clock_period_ms};
}

// The per-line and fixed clock counts are written together with the period, so Timing reports 0
// for both until the first exposure calculation.
double SensorControl::RecordClockPeriod() {
  const double period = ClockPeriodMs(clock_);
  arithmetic_.clock_period_ms = period;
  arithmetic_.clocks_per_line = kClocksPerLine;
  arithmetic_.fixed_clocks = kFixedClocks;
  return period;
}

int32_t SensorControl::RealExposureMicroseconds() {
  const double period = RecordClockPeriod();
  int32_t exposure = 0;
  {
    MutexLock lock(analog_lock_);
    exposure = analog_->exposure;
  }
  // The unsigned comparison sends a negative exposure such as -1, which becomes a very large
  // value, to 0 lines, just like an exposure above kShutterLines; otherwise lines is kShutterLines
  // minus the exposure.
  arithmetic_.lines = static_cast<uint32_t>(exposure) > static_cast<uint32_t>(kShutterLines)
                          ? 0
                          : kShutterLines - exposure;
  const int32_t microseconds = ExposureMicroseconds(exposure, period);
  arithmetic_.last_real_exposure_us = microseconds;
  return microseconds;
}

bool SensorControl::ApplyRealExposure(int32_t microseconds) {
  // The lines are computed before the checks, but nothing is applied unless the time is
  // non-negative and the lines fall within kExposureMin through kShutterLines.
  const int32_t lines = ExposureLinesFor(microseconds, RecordClockPeriod());
  // A negative time is no exposure at all, not the shortest one.
  if (microseconds < 0 || lines < CQuorixM41TQPLDSdk::kExposureMin || lines > kShutterLines) {
    return false;
  }
  ApplyExposureLines(lines);
  return true;
}

// The AutoIris readers return the device's registers directly rather than the stored values, and
// they do not take analog_lock_.
int32_t SensorControl::AutoIris::Gain() {
  return sensor_.device_->GetGain();
}

int32_t SensorControl::AutoIris::HighestGain() {
  return sensor_.device_->GetGainMax();
}

int32_t SensorControl::AutoIris::ExposureRegister() {
  return sensor_.device_->GetExposure();
}

int32_t SensorControl::AutoIris::LowestExposureRegister() {
  return sensor_.device_->GetExposureMin();
}

int32_t SensorControl::AutoIris::HighestExposureRegister() {
  return sensor_.device_->GetExposureMax();
}

}  // namespace quorix
