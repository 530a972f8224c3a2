// The generic filter value getter and setter (identifiers 1 to 28): one dispatch over the
// identifier table, onto the filter and analog settings and the sensor.
#pragma once

#include <cstdint>
#include <memory>

namespace quorix {

class CQuorixM41TQPLDSdk;
class ErrorReporter;
class SensorControl;
struct AnalogSettings;
struct FilterSettings;

class FilterValueAccess {
 public:
  // `filter` and `analog` are the camera object's fields.
  FilterValueAccess(FilterSettings& filter, AnalogSettings& analog, SensorControl& sensor,
                    const std::unique_ptr<CQuorixM41TQPLDSdk>& device, ErrorReporter& errors);
  FilterValueAccess(const FilterValueAccess&) = delete;
  FilterValueAccess& operator=(const FilterValueAccess&) = delete;

  // Errors 1 (no device) and 9 (unknown identifier, value out of range).
  int32_t Get(int32_t id, int32_t* valid);
  int32_t Set(int32_t id, int32_t value);

 private:
  FilterSettings& filter_;
  AnalogSettings& analog_;
  SensorControl& sensor_;
  const std::unique_ptr<CQuorixM41TQPLDSdk>& device_;
  ErrorReporter& errors_;
};

}  // namespace quorix
