// Loading and saving a camera's settings in the settings store, one "Camera_NN" key per camera
// number. Loads take a stored value only when it lies in the range its setter accepts; anything
// else counts as missing, so a hand-edited or foreign value cannot reach the capture or the
// image pipeline. Results are 1 or 0 as the callers expect; save failures are not reported
// further.
#pragma once

#include <cstdint>

#include "common/relaxed.h"
#include "settings/camera_settings.h"

namespace quorix {

// Reads the selected capture window record of the camera into `window`: 1. Returns 0 and keeps
// `window` when the camera key, its "Size" or that record is missing. With no root key at all
// (the first run of this user) it creates the default tree instead (Camera_NN with the first-run
// video format and Size_00 with the full sensor) and returns 0.
int32_t LoadCaptureWindow(int32_t camera_number, SizeRecord& window);

// The camera's stored video format. Returns 0 when the root or camera key is missing; a missing
// or out-of-range value leaves its field as it is.
struct VideoFormatFields {
  RelaxedInt& color_mode;
  RelaxedInt& sub_sample;
  RelaxedInt& wait_time_ms;
  RelaxedInt& clock;
};
int32_t LoadVideoFormat(int32_t camera_number, const VideoFormatFields& format);
// Writes the colour mode, wait time and clock of the video format, each only when a load would
// take it; creates the camera key as needed. 0 when it cannot be made.
struct StoredVideoFormat {
  int32_t color_mode;
  int32_t wait_time_ms;
  int32_t clock;
};
int32_t SaveVideoFormat(int32_t camera_number, const StoredVideoFormat& format);

// What the analog record takes when nothing is stored: the sensor object's gain, exposure and
// mirror defaults.
struct AnalogDefaults {
  int32_t global_gain;
  int32_t exposure;
  int32_t mirror_v;
  int32_t mirror_h;
};

// "Gain". The values pass through one temporary that starts at 0, so a value missing from the
// key takes the value read before it. A missing key gives the defaults. Always 1.
int32_t LoadAnalogSettings(int32_t camera_number, AnalogSettings& analog,
                           const AnalogDefaults& defaults);
// Creates the keys as needed; 0 when one cannot be made.
int32_t SaveAnalogSettings(int32_t camera_number, const AnalogSettings& analog);

// "Filter": 1, or 0 after setting the defaults (and switching Bayer gain auto off) when the key
// is missing.
int32_t LoadFilterSettings(int32_t camera_number, FilterSettings& filter);
int32_t SaveFilterSettings(int32_t camera_number, const FilterSettings& filter);

// "Gray": 1, or 0 after setting the defaults when the key is missing.
int32_t LoadGraySettings(int32_t camera_number, FilterSettings& filter);
// Does not create the camera key: 0 when it does not exist.
int32_t SaveGraySettings(int32_t camera_number, const FilterSettings& filter);

// Looks through the camera's capture window records Size_00, Size_01, ... (up to the first
// missing one) for the first whose effective size is width x height. A value missing from a
// record reads as 0.
enum class StoredSizeSearch { kFound, kNoRoot, kNotFound };
StoredSizeSearch FindStoredCaptureWindow(int32_t camera_number, int32_t width, int32_t height,
                                         SizeRecord& found);

}  // namespace quorix
