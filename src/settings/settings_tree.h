// Names, defaults and accepted ranges of the stored settings tree: below the root one key
// "Camera_NN" per camera number with the video format and the selected capture window, its
// capture window records "Size_NN", and the keys "Gain", "Filter" and "Gray".
#pragma once

#include <cstdint>
#include <string>

#include "common/relaxed.h"
#include "settings/camera_settings.h"

namespace quorix {

// "Camera_00", "Camera_01", ...
std::string CameraKeyName(int32_t camera_number);
// "Size_00" to "Size_99".
std::string SizeKeyName(int32_t index);

inline constexpr int32_t kMaxSizeRecords = 100;
inline constexpr const char* kGainKey = "Gain";
inline constexpr const char* kFilterKey = "Filter";
inline constexpr const char* kGrayKey = "Gray";

// One stored value of a record: its name, its field and the range a stored value must lie in to
// be taken (the range the matching setter accepts; anything else was not written by this library
// and is treated as missing).
template <typename Record>
struct StoredValue {
  const char* name;
  RelaxedInt Record::*field;
  int32_t default_value;
  int32_t min;
  int32_t max;
};

inline constexpr int32_t kAnyValueMin = INT32_MIN;
inline constexpr int32_t kAnyValueMax = INT32_MAX;

// The capture window record "Size_NN", in stored order; the defaults are the first-run record.
// Its values are checked as a whole by the camera after loading.
inline constexpr StoredValue<SizeRecord> kSizeValues[] = {
    {"TH", &SizeRecord::total_width, 1360, kAnyValueMin, kAnyValueMax},
    {"TV", &SizeRecord::total_height, 1024, kAnyValueMin, kAnyValueMax},
    {"EH", &SizeRecord::effective_width, 1360, kAnyValueMin, kAnyValueMax},
    {"EV", &SizeRecord::effective_height, 1024, kAnyValueMin, kAnyValueMax},
    {"EHS", &SizeRecord::horizontal_start, 0, kAnyValueMin, kAnyValueMax},
    {"EVS", &SizeRecord::vertical_start, 0, kAnyValueMin, kAnyValueMax},
    {"Buf", &SizeRecord::buffer_count, 4, kAnyValueMin, kAnyValueMax},
};

// Values of the camera key itself, written on first run.
inline constexpr const char* kSelectedSizeValue = "Size";
inline constexpr const char* kColorValue = "Color";
inline constexpr const char* kSubSampleValue = "SubSample";
inline constexpr const char* kWaitTimeValue = "WaitTime";
inline constexpr const char* kClockValue = "Clock";
inline constexpr int32_t kFirstRunColorMode = 2;  // 24-bit colour
inline constexpr int32_t kFirstRunSubSample = 0;
inline constexpr int32_t kFirstRunWaitTimeMs = 1;
inline constexpr int32_t kFirstRunClock = 2;  // 40 MHz
// Accepted stored ranges: colour-mode codes 0 to 5; only full resolution is supported; a pause
// must not be negative; clock 0 (24 MHz), 1 (12 MHz), 2 (40 MHz).
inline constexpr int32_t kMaxColorMode = 5;
inline constexpr int32_t kMaxClock = 2;

// "Gain": the analog record. Defaults of the global gain, the exposure and the mirrors come from
// the sensor object; the entries here hold the model's defaults.
inline constexpr StoredValue<AnalogSettings> kGainValues[] = {
    {"Global", &AnalogSettings::global_gain, 512, 0, 1023},
    // The global gain setter also writes the four colour gains.
    {"ColorG1", &AnalogSettings::color_gain_g1, 0, 0, 1023},
    {"ColorR", &AnalogSettings::color_gain_r, 0, 0, 1023},
    {"ColorB", &AnalogSettings::color_gain_b, 0, 0, 1023},
    {"ColorG2", &AnalogSettings::color_gain_g2, 0, 0, 1023},
    {"Exposure", &AnalogSettings::exposure, 64, 3, 1070},
    {"V_Mirror", &AnalogSettings::mirror_v, 0, 0, 1},
    {"H_Mirror", &AnalogSettings::mirror_h, 0, 0, 1},
    {"AutoIris", &AnalogSettings::auto_iris, 0, 0, 2},
};

// "Filter": filter values 1 to 5, 7 to 9, 11 and 12.
inline constexpr StoredValue<FilterSettings> kFilterValues[] = {
    {"Brightness", &FilterSettings::brightness, 0, -255, 255},
    {"Contrast", &FilterSettings::contrast, 0, -127, 127},
    {"Hue", &FilterSettings::hue, 0, -360, 360},
    {"Saturation", &FilterSettings::saturation, 0, -255, 255},
    {"Sharpness", &FilterSettings::sharpness, 0, 0, 30},
    {"R_Gain", &FilterSettings::bayer_gain_red, 100, 0, 400},
    {"G_Gain", &FilterSettings::bayer_gain_green, 100, 0, 400},
    {"B_Gain", &FilterSettings::bayer_gain_blue, 100, 0, 400},
    {"Gamma", &FilterSettings::gamma, 100, 0, 200},
    {"BayerMode", &FilterSettings::bayer_mode, 2, 0, 3},
};

// "Gray": filter values 19 to 27.
inline constexpr StoredValue<FilterSettings> kGrayValues[] = {
    {"Mode", &FilterSettings::gray_mode, 0, 0, 2},
    {"GainR1", &FilterSettings::gray_gain_r, 128, 0, 255},
    {"GainG1", &FilterSettings::gray_gain_g1, 128, 0, 255},
    {"GainG2", &FilterSettings::gray_gain_g2, 128, 0, 255},
    {"GainB1", &FilterSettings::gray_gain_b, 128, 0, 255},
    {"OffsetR1", &FilterSettings::gray_offset_r, 0, -255, 255},
    {"OffsetG1", &FilterSettings::gray_offset_g1, 0, -255, 255},
    {"OffsetG2", &FilterSettings::gray_offset_g2, 0, -255, 255},
    {"OffsetB1", &FilterSettings::gray_offset_b, 0, -255, 255},
};

}  // namespace quorix
