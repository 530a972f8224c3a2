// The table of adjustable values addressed by identifier (1 to 28): which record field holds each,
// what a setter accepts and how the value is stored. The camera object's generic getter and
// setter interpret this table; nothing else about the identifiers is written out in code.
#pragma once

#include <cstdint>
#include <span>

#include "settings/camera_settings.h"

namespace quorix {

enum class FilterValueKind : uint8_t {
  kRange,           // a field of one record, inclusive signed range
  kPackedBayer,     // identifier 6: red, green, blue Bayer gains in bits 0-7, 8-15, 16-23
  kFlag,            // any value, stored as 0 or 1
  kSensorGain,      // global gain: the analog record's gain and colour gains, then the sensor
  kSensorExposure,  // exposure lines: the analog record, then the sensor
  kZeroOnly,        // colour gains: only 0 is accepted, reads back 0
};

struct FilterValueRow {
  int32_t id;
  FilterValueKind kind;
  int32_t minimum;
  int32_t maximum;
  RelaxedInt FilterSettings::*filter_field;  // null when the value lives in AnalogSettings
  RelaxedInt AnalogSettings::*analog_field;  // null when the value lives in FilterSettings
};

inline constexpr int32_t kFirstFilterValueId = 1;
inline constexpr int32_t kLastFilterValueId = 28;

// The row of `id`, or null for an identifier outside 1 to 28.
const FilterValueRow* FindFilterValue(int32_t id);

// Every row, ordered by identifier.
std::span<const FilterValueRow> FilterValueTable();

// Packed Bayer gains: the low 8 bits of each gain, red lowest.
int32_t PackBayerGains(const FilterSettings& filter);
void UnpackBayerGains(int32_t packed, FilterSettings& filter);

}  // namespace quorix
