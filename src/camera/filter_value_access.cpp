/*
 * Sets and reads the camera's numbered filter values by looking each identifier up in a table row.
 * The row says what kind of value it is and where it lives: a field of the filter settings, a
 * field of the analog settings, or the sensor's gain or exposure. Both methods refuse to work
 * without a device and report failures through the error reporter. Set writes settings fields
 * directly but sends sensor values through SensorControl, and Get reads those back from the
 * device.
 */
#include "camera/filter_value_access.h"

#include "QuorixSdk.h"
#include "camera/error_reporter.h"
#include "camera/sensor_control.h"
#include "device/quorix_m41_sdk.h"
#include "settings/camera_settings.h"
#include "settings/filter_values.h"

namespace quorix {

FilterValueAccess::FilterValueAccess(FilterSettings& filter, AnalogSettings& analog,
                                     SensorControl& sensor,
                                     const std::unique_ptr<CQuorixM41TQPLDSdk>& device,
                                     ErrorReporter& errors)
    : filter_(filter), analog_(analog), sensor_(sensor), device_(device), errors_(errors) {}

// Packed Bayer and flag rows skip the range check: the packed value carries all the gains, and any
// nonzero flag is stored as 1.
int32_t FilterValueAccess::Set(int32_t id, int32_t value) {
  if (!device_) return errors_.Fail(QUORIX_ERR_NOT_READY);
  const FilterValueRow* row = FindFilterValue(id);
  if (row == nullptr) return errors_.Fail(QUORIX_ERR_INVALID_ARGUMENT);
  switch (row->kind) {
    case FilterValueKind::kPackedBayer:
      UnpackBayerGains(value, filter_);
      return 1;
    case FilterValueKind::kFlag:
      filter_.*row->filter_field = value != 0 ? 1 : 0;
      return 1;
    default:
      break;
  }
  // Both bounds are inclusive, so the row's minimum and maximum are themselves accepted.
  if (value < row->minimum || value > row->maximum) {
    return errors_.Fail(QUORIX_ERR_INVALID_ARGUMENT);
  }
  // A row with a filter field stores there; otherwise its kind picks the sensor or the analog
  // settings field.
  if (row->filter_field != nullptr) {
    filter_.*row->filter_field = value;
    return 1;
  }
  // A failed sensor write is not reported: the getter then shows what the sensor holds.
  if (row->kind == FilterValueKind::kSensorGain) {
    sensor_.ApplyGlobalGain(value);
  } else if (row->kind == FilterValueKind::kSensorExposure) {
    sensor_.ApplyExposureLines(value);
  } else {
    analog_.*row->analog_field = value;
  }
  return 1;
}

// Without a device the identifier is never looked up and the error is not-ready; `valid` may be
// null, and is set to 0 on failure and 1 on success.
int32_t FilterValueAccess::Get(int32_t id, int32_t* valid) {
  const FilterValueRow* row = device_ ? FindFilterValue(id) : nullptr;
  if (row == nullptr) {
    if (valid != nullptr) *valid = 0;
    return errors_.Fail(device_ ? QUORIX_ERR_INVALID_ARGUMENT : QUORIX_ERR_NOT_READY);
  }
  if (valid != nullptr) *valid = 1;
  switch (row->kind) {
    case FilterValueKind::kPackedBayer:
      return PackBayerGains(filter_);
    case FilterValueKind::kZeroOnly:
      return 0;
    // What the sensor was last given, not what was asked for.
    case FilterValueKind::kSensorGain:
      // The cast keeps the low 16 bits, so the value comes back in 0 to 65535.
      return static_cast<uint16_t>(device_->GetGain());
    case FilterValueKind::kSensorExposure:
      return static_cast<uint16_t>(device_->GetExposure());
    default:
      return row->filter_field != nullptr ? filter_.*row->filter_field : analog_.*row->analog_field;
  }
}

}  // namespace quorix
