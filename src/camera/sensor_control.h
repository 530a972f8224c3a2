// The sensor as the camera object programs it: the analog values and the device's copy of them
// change together under one lock, from the setters, the Analog dialog, capture preparation and
// automatic exposure on the capture thread alike; and the exposure arithmetic.
#pragma once

#include <cstdint>
#include <memory>

#include "common/mutex.h"
#include "common/relaxed.h"
#include "image/adjust/auto_iris.h"
#include "settings/analog_dialog_values.h"
#include "settings/camera_settings.h"

namespace quorix {

class CQuorixM41TQPLDSdk;

// The exposure arithmetic last used, shown by the Analog dialog.
struct ExposureArithmetic {
  RelaxedInt clocks_per_line = 0;
  RelaxedInt fixed_clocks = 0;
  RelaxedInt lines = 1;
  Relaxed<double> clock_period_ms = 1.0;
  RelaxedInt last_real_exposure_us = 0;
};

class SensorControl final : public AnalogSensor {
 public:
  // The camera object's fields that this programs; `device` may be null until initialisation.
  SensorControl(const std::unique_ptr<CQuorixM41TQPLDSdk>& device, AnalogSettings& analog,
                ExposureArithmetic& arithmetic, const RelaxedInt& clock)
      : device_(device), analog_(&analog), arithmetic_(arithmetic), clock_(clock) {}
  SensorControl(const SensorControl&) = delete;
  SensorControl& operator=(const SensorControl&) = delete;

  // Store the global gain (and the four colour gains) or the exposure lines and program the
  // sensor with them, as one step.
  void ApplyGlobalGain(int32_t gain) EXCLUDES(analog_lock_);
  void ApplyExposureLines(int32_t lines) EXCLUDES(analog_lock_);
  // Sends the stored gain, exposure and mirrors to the device (in `order`).
  enum class Order { kGainFirst, kMirrorsFirst };
  void SendAnalogSettings(Order order) EXCLUDES(analog_lock_);
  // The stored values become what the sensor was last given (colour gains 0), as the Analog
  // dialog starts from them.
  void LoadFromSensor() EXCLUDES(analog_lock_);
  // A cancelled dialog: `kept` back into the settings and the sensor.
  void Restore(const AnalogSettings& kept) EXCLUDES(analog_lock_);

  // ---- AnalogSensor (the Analog dialog) ----
  void ApplyGain(int32_t gain) override EXCLUDES(analog_lock_);
  void ApplyExposure(int32_t exposure) override EXCLUDES(analog_lock_);
  void ApplyMirrorV(int32_t flag) override EXCLUDES(analog_lock_);
  void ApplyMirrorH(int32_t flag) override EXCLUDES(analog_lock_);
  ExposureTiming Timing() const override;

  // Automatic exposure of the conversion: changes gain or exposure exactly as the setters do.
  AutoIrisControl& auto_iris() { return auto_iris_; }

  // The exposure time of the stored exposure lines at the stored clock, in microseconds.
  int32_t RealExposureMicroseconds();
  // The exposure lines for `microseconds` at the stored clock; false (nothing applied) when the
  // time is negative or outside the sensor's lines.
  bool ApplyRealExposure(int32_t microseconds);

 private:
  class AutoIris final : public AutoIrisControl {
   public:
    explicit AutoIris(SensorControl& sensor) : sensor_(sensor) {}
    int32_t Gain() override;
    int32_t LowestGain() override { return 0; }
    int32_t HighestGain() override;
    void ApplyGain(int32_t gain) override { sensor_.ApplyGlobalGain(gain); }
    int32_t ExposureRegister() override;
    int32_t LowestExposureRegister() override;
    int32_t HighestExposureRegister() override;
    void ApplyExposureRegister(int32_t value) override { sensor_.ApplyExposureLines(value); }

   private:
    SensorControl& sensor_;
  };

  // The clock period of the stored clock, written into the arithmetic the dialog shows.
  double RecordClockPeriod();

  const std::unique_ptr<CQuorixM41TQPLDSdk>& device_;
  // A value and the sensor's copy change together. Taken under the frame lock (automatic
  // exposure), never the other way round; the device's own sensor lock comes after it.
  Mutex analog_lock_;
  AnalogSettings* const analog_ PT_GUARDED_BY(analog_lock_);
  ExposureArithmetic& arithmetic_;
  const RelaxedInt& clock_;
  AutoIris auto_iris_{*this};
};

}  // namespace quorix
