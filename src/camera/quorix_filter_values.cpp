// The generic filter value getter and setter: one dispatch over the identifier table.
#include "camera/quorix.h"
#include "device/quorix_m41_sdk.h"
#include "settings/filter_values.h"

namespace quorix {

int32_t CQuorix::SetFilterValue(int32_t id, int32_t value) {
  if (!HasDevice()) {
    RecordError(QUORIX_ERR_NOT_READY);
    return 0;
  }
  const FilterValueRow* row = FindFilterValue(id);
  if (row == nullptr) {
    RecordError(QUORIX_ERR_INVALID_ARGUMENT);
    return 0;
  }
  switch (row->kind) {
    case FilterValueKind::kPackedBayer:
      UnpackBayerGains(value, filter);
      return 1;
    case FilterValueKind::kFlag:
      filter.*row->filter_field = value != 0 ? 1 : 0;
      return 1;
    default:
      break;
  }
  if (value < row->minimum || value > row->maximum) {
    RecordError(QUORIX_ERR_INVALID_ARGUMENT);
    return 0;
  }
  if (row->filter_field != nullptr) {
    filter.*row->filter_field = value;
    return 1;
  }
  // A failed sensor write is not reported: the getter then shows what the sensor holds.
  if (row->kind == FilterValueKind::kSensorGain) {
    ApplyGlobalGain(value);
  } else if (row->kind == FilterValueKind::kSensorExposure) {
    ApplyExposureLines(value);
  } else {
    analog.*row->analog_field = value;
  }
  return 1;
}

int32_t CQuorix::GetFilterValue(int32_t id, int32_t* valid) {
  if (!HasDevice()) {
    if (valid != nullptr) *valid = 0;
    RecordError(QUORIX_ERR_NOT_READY);
    return 0;
  }
  const FilterValueRow* row = FindFilterValue(id);
  if (row == nullptr) {
    if (valid != nullptr) *valid = 0;
    RecordError(QUORIX_ERR_INVALID_ARGUMENT);
    return 0;
  }
  if (valid != nullptr) *valid = 1;
  switch (row->kind) {
    case FilterValueKind::kPackedBayer:
      return PackBayerGains(filter);
    case FilterValueKind::kZeroOnly:
      return 0;
    // What the sensor was last given, not what was asked for.
    case FilterValueKind::kSensorGain:
      return static_cast<uint16_t>(device_->GetGain());
    case FilterValueKind::kSensorExposure:
      return static_cast<uint16_t>(device_->GetExposure());
    default:
      return row->filter_field != nullptr ? filter.*row->filter_field : analog.*row->analog_field;
  }
}

}  // namespace quorix
