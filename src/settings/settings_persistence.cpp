/*
 * Reads and writes a camera's settings through tables that give each stored value a name, a field,
 * a default and an accepted range. Loads pass every value through ReadInRange, so a value outside
 * its range counts as missing: the field then takes a default or keeps what it had. Saves use the
 * same ranges, so whatever is written loads back. Capture windows are Size_NN records chosen by
 * the camera key's Size value, while gain, filter and gray settings live in subkeys of the camera
 * key. Only LoadCaptureWindow creates the first-run tree when the root is missing.
 */
#include "settings/settings_persistence.h"

#include <optional>

#include "platform/settings_store.h"
#include "settings/settings_tree.h"

namespace quorix {
namespace {

using platform::SettingsAccess;
using platform::SettingsKey;

// The stored value when it is present and in range.
std::optional<int32_t> ReadInRange(const SettingsKey& key, const char* name, int32_t min,
                                   int32_t max) {
  const std::optional<int32_t> value = key.Read(name);
  // Both bounds are inclusive: for Exposure (3 to 1070) a stored 3 is taken, but a stored 2 reads
  // as missing.
  if (!value || *value < min || *value > max) return std::nullopt;
  return value;
}

// Every value of the record from the key: a value that is missing, unreadable or out of range
// takes its default, as the whole record does when the key is missing.
template <typename Record, size_t N>
void ReadEach(const SettingsKey& key, const StoredValue<Record> (&values)[N], Record& record,
              const Record& defaults) {
  for (const auto& value : values) {
    record.*value.field =
        ReadInRange(key, value.name, value.min, value.max).value_or(defaults.*value.field);
  }
}

// A value its setter would refuse is not written: what is stored stays, and a load takes it or
// the default.
template <typename Record, size_t N>
void WriteEach(const SettingsKey& key, const StoredValue<Record> (&values)[N],
               const Record& record) {
  for (const auto& value : values) {
    const int32_t current = record.*value.field;
    if (current >= value.min && current <= value.max) key.Write(value.name, current);
  }
}

template <typename Record, size_t N>
void SetDefaults(const StoredValue<Record> (&values)[N], Record& record) {
  for (const auto& value : values) record.*value.field = value.default_value;
}

// A default-constructed record with the table's defaults set over it, used as the fallback for
// values a load cannot take.
template <typename Record, size_t N>
Record DefaultsOf(const StoredValue<Record> (&values)[N]) {
  Record record;
  SetDefaults(values, record);
  return record;
}

// The gain table's defaults, with the sensor's global gain, exposure and mirrors placed over them;
// the colour gains and auto iris keep the table's 0.
AnalogSettings AnalogDefaultsOf(const AnalogDefaults& sensor) {
  AnalogSettings analog = DefaultsOf(kGainValues);
  analog.global_gain = sensor.global_gain;
  analog.exposure = sensor.exposure;
  analog.mirror_v = sensor.mirror_v;
  analog.mirror_h = sensor.mirror_h;
  return analog;
}

SettingsKey OpenCameraSubkey(int32_t camera_number, const char* name) {
  return SettingsKey::OpenRoot().Open(CameraKeyName(camera_number)).Open(name);
}

SettingsKey CreateCameraSubkey(int32_t camera_number, const char* name) {
  const SettingsKey camera = SettingsKey::CreateRoot().Create(CameraKeyName(camera_number));
  return camera.Create(name);
}

// Size_00 gets the table defaults (1360 x 1024 from 0,0 with 4 buffers) and is selected with Size
// 0, followed by the first-run video format.
void CreateFirstRunTree(int32_t camera_number) {
  const SettingsKey camera = SettingsKey::CreateRoot().Create(CameraKeyName(camera_number));
  const SettingsKey size = camera.Create(SizeKeyName(0));
  for (const auto& value : kSizeValues) size.Write(value.name, value.default_value);
  camera.Write(kSelectedSizeValue, 0);
  camera.Write(kColorValue, kFirstRunColorMode);
  camera.Write(kSubSampleValue, kFirstRunSubSample);
  camera.Write(kWaitTimeValue, kFirstRunWaitTimeMs);
  camera.Write(kClockValue, kFirstRunClock);
}

}  // namespace

int32_t LoadCaptureWindow(int32_t camera_number, SizeRecord& window) {
  const SettingsKey root = SettingsKey::OpenRoot();
  // With no root the tree is created but not read back, so the result is 0 and window keeps its
  // values.
  if (!root) {
    CreateFirstRunTree(camera_number);
    return 0;
  }
  const SettingsKey camera = root.Open(CameraKeyName(camera_number));
  // Size must name one of Size_00 to Size_99: a stored 100 or -1 reads as missing, and the load
  // returns 0 with window untouched.
  const std::optional<int32_t> selected =
      ReadInRange(camera, kSelectedSizeValue, 0, kMaxSizeRecords - 1);
  if (!selected) return 0;
  const SettingsKey size = camera.Open(SizeKeyName(*selected));
  if (!size) return 0;
  // Taken as stored: the camera checks the window as a whole and falls back to the full sensor.
  // A value missing from the record keeps the window's own.
  const SizeRecord current = window;
  ReadEach(size, kSizeValues, window, current);
  return 1;
}

int32_t LoadVideoFormat(int32_t camera_number, const VideoFormatFields& format) {
  const SettingsKey camera = SettingsKey::OpenRoot().Open(CameraKeyName(camera_number));
  if (!camera) return 0;
  if (auto color = ReadInRange(camera, kColorValue, 0, kMaxColorMode)) format.color_mode = *color;
  // The range is 0 to 0, so only a stored 0 is taken.
  if (auto sub_sample = ReadInRange(camera, kSubSampleValue, 0, 0)) {
    format.sub_sample = *sub_sample;
  }
  if (auto wait = ReadInRange(camera, kWaitTimeValue, 0, INT32_MAX)) format.wait_time_ms = *wait;
  if (auto clock = ReadInRange(camera, kClockValue, 0, kMaxClock)) format.clock = *clock;
  return 1;
}

int32_t SaveVideoFormat(int32_t camera_number, const StoredVideoFormat& format) {
  const SettingsKey camera = SettingsKey::CreateRoot().Create(CameraKeyName(camera_number));
  if (!camera) return 0;
  // These are the same bounds LoadVideoFormat accepts, so a written value always loads back;
  // sub_sample is never written.
  const auto write_within = [&](const char* name, int32_t value, int32_t max) {
    if (value >= 0 && value <= max) camera.Write(name, value);
  };
  write_within(kColorValue, format.color_mode, kMaxColorMode);
  write_within(kWaitTimeValue, format.wait_time_ms, INT32_MAX);
  write_within(kClockValue, format.clock, kMaxClock);
  return 1;
}

int32_t LoadAnalogSettings(int32_t camera_number, AnalogSettings& analog,
                           const AnalogDefaults& defaults) {
  const SettingsKey gain = OpenCameraSubkey(camera_number, kGainKey);
  // The key is not checked and the result is always 1; the fallback record is rebuilt on each call
  // from the passed defaults.
  ReadEach(gain, kGainValues, analog, AnalogDefaultsOf(defaults));
  return 1;
}

int32_t SaveAnalogSettings(int32_t camera_number, const AnalogSettings& analog) {
  const SettingsKey gain = CreateCameraSubkey(camera_number, kGainKey);
  if (!gain) return 0;
  WriteEach(gain, kGainValues, analog);
  return 1;
}

int32_t LoadFilterSettings(int32_t camera_number, FilterSettings& filter) {
  const SettingsKey key = OpenCameraSubkey(camera_number, kFilterKey);
  if (!key) {
    SetDefaults(kFilterValues, filter);
    // Only this missing-key path switches Bayer gain auto off; a load from a present key leaves
    // these three fields as they were.
    filter.bayer_gain_auto = 0;
    filter.bayer_gain_auto_once = 0;
    filter.bayer_gain_auto_once_armed = 0;
    return 0;
  }
  ReadEach(key, kFilterValues, filter, DefaultsOf(kFilterValues));
  return 1;
}

int32_t SaveFilterSettings(int32_t camera_number, const FilterSettings& filter) {
  const SettingsKey camera = SettingsKey::CreateRoot().Create(CameraKeyName(camera_number));
  if (!camera) return 0;
  WriteEach(camera.Create(kFilterKey), kFilterValues, filter);
  return 1;
}

int32_t LoadGraySettings(int32_t camera_number, FilterSettings& filter) {
  const SettingsKey key = OpenCameraSubkey(camera_number, kGrayKey);
  if (!key) {
    SetDefaults(kGrayValues, filter);
    return 0;
  }
  ReadEach(key, kGrayValues, filter, DefaultsOf(kGrayValues));
  return 1;
}

int32_t SaveGraySettings(int32_t camera_number, const FilterSettings& filter) {
  // Opens the existing camera key for writing instead of creating it; only the Gray subkey is
  // checked.
  const SettingsKey camera =
      SettingsKey::CreateRoot().Open(CameraKeyName(camera_number), SettingsAccess::kWrite);
  const SettingsKey gray = camera.Create(kGrayKey);
  if (!gray) return 0;
  WriteEach(gray, kGrayValues, filter);
  return 1;
}

StoredSizeSearch FindStoredCaptureWindow(int32_t camera_number, int32_t width, int32_t height,
                                         SizeRecord& found) {
  const SettingsKey root = SettingsKey::OpenRoot();
  // Unlike LoadCaptureWindow, a missing root creates nothing here.
  if (!root) return StoredSizeSearch::kNoRoot;
  const SettingsKey camera = root.Open(CameraKeyName(camera_number));
  for (int32_t index = 0; index < kMaxSizeRecords; ++index) {
    const SettingsKey size = camera.Open(SizeKeyName(index));
    // The scan ends at the first missing record: with Size_00 and Size_02 stored, only Size_00 is
    // compared.
    if (!size) break;
    SizeRecord record;
    // Values are taken as stored with no range check, and a missing one becomes 0 rather than the
    // table default, so a record without EH has an effective width of 0.
    for (const auto& value : kSizeValues) record.*value.field = size.Read(value.name).value_or(0);
    if (record.effective_width == width && record.effective_height == height) {
      found = record;
      return StoredSizeSearch::kFound;
    }
  }
  return StoredSizeSearch::kNotFound;
}

}  // namespace quorix
