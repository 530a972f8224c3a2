/*
 * Converts one camera number's stored video format to a CameraFormat and back, and derives the
 * Camera dialog's list texts and size edit values from it. ReadCameraFormat fills the copy the
 * dialog edits. SizeEntryText, ShownSize and SizeEditValues present its records, and
 * StoreEditedSize folds the edits back into it. WriteCameraFormat then stores the copy under the
 * same value names.
 */
#include "settings/camera_dialog_values.h"

#include <cstdio>
#include <optional>

#include "platform/settings_store.h"
#include "settings/settings_tree.h"

namespace quorix {
namespace {

using platform::SettingsKey;

constexpr int32_t kMonochromeWordBits = 10;
constexpr int32_t kHighClockMHz = 40;

// Leaves field untouched when the value is missing or outside min..max (both ends included), so
// the caller's default survives.
void ReadIfWithin(const SettingsKey& key, const char* name, int32_t min, int32_t max,
                  int32_t& field) {
  const std::optional<int32_t> value = key.Read(name);
  if (value && *value >= min && *value <= max) field = *value;
}

// The texts with a number put in, as "%d" in a pattern would.
std::string WithNumber(const char* before, int32_t value, const char* after) {
  return before + std::to_string(value) + after;
}

}  // namespace

int32_t ReadCameraFormat(int32_t camera_number, CameraFormat& format) {
  const SettingsKey root = SettingsKey::OpenRoot();
  const SettingsKey camera = root.Open(CameraKeyName(camera_number));
  // A missing camera key returns before sizes is cleared, so format keeps everything the caller
  // put in it.
  if (!camera) return 0;
  format.sizes.clear();
  for (int32_t i = 0; i < kMaxSizeRecords; ++i) {
    const SettingsKey size = camera.Open(SizeKeyName(i));
    // Records are read until the first missing index: with indexes 0 to 2 stored and 3 absent,
    // three are read and any later ones are ignored.
    if (!size) break;
    SizeRecord record;
    for (const auto& value : kSizeValues) {
      if (const auto stored = size.Read(value.name)) record.*value.field = *stored;
    }
    format.sizes.push_back(record);
  }
  const auto count = static_cast<int32_t>(format.sizes.size());
  int32_t selected = -1;
  // count is allowed because it is the index of Custom: with three records a stored 3 selects
  // Custom, while a stored 5 leaves -1, which becomes 0.
  ReadIfWithin(camera, kSelectedSizeValue, 0, count, selected);
  format.selected_size = selected < 0 ? 0 : selected;
  ReadIfWithin(camera, kColorValue, 0, kMaxColorMode, format.color_mode);
  format.sub_sample_index = 0;  // the one entry, whatever code is stored
  ReadIfWithin(camera, kWaitTimeValue, 0, INT32_MAX, format.wait_time_ms);
  ReadIfWithin(camera, kClockValue, 0, kMaxClock, format.clock);
  return 1;
}

int32_t WriteCameraFormat(int32_t camera_number, const CameraFormat& format) {
  const SettingsKey camera = SettingsKey::CreateRoot().Create(CameraKeyName(camera_number));
  if (!camera) return 0;
  for (size_t i = 0; i < format.sizes.size(); ++i) {
    const SettingsKey size = camera.Create(SizeKeyName(static_cast<int32_t>(i)));
    // A size key that cannot be made ends the record loop, but the five camera values below are
    // still written.
    if (!size) break;
    for (const auto& value : kSizeValues) size.Write(value.name, format.sizes[i].*value.field);
  }
  camera.Write(kSelectedSizeValue, format.selected_size);
  camera.Write(kColorValue, format.color_mode);
  camera.Write(kSubSampleValue, 0);  // the code of the only sub-sampling entry
  camera.Write(kWaitTimeValue, format.wait_time_ms);
  camera.Write(kClockValue, format.clock);
  return 1;
}

std::string SizeEntryText(const SizeRecord& size) {
  char text[64];
  // For example "1360 x 1024" for a default record.
  std::snprintf(text, sizeof text, "%d x %d", static_cast<int>(size.effective_width),
                static_cast<int>(size.effective_height));
  return text;
}

SizeRecord ShownSize(const CameraFormat& format, int32_t index) {
  if (index >= 0 && static_cast<size_t>(index) < format.sizes.size()) return format.sizes[index];
  // Any other index, such as Custom's sizes.size() or -1, gives a default SizeRecord: 1360 x 1024,
  // starting at 0, 0.
  return SizeRecord{};
}

SizeEdits SizeEditValues(const SizeRecord& size) {
  // Same order as SizeEdits; buffer_count has no edit box.
  return {size.total_width,      size.total_height,     size.effective_width,
          size.effective_height, size.horizontal_start, size.vertical_start};
}

bool StoreEditedSize(CameraFormat& format, const SizeEdits& edits) {
  const auto count = static_cast<int32_t>(format.sizes.size());
  const bool custom = format.selected_size < 0 || format.selected_size >= count;
  if (custom && count >= kMaxSizeRecords) return false;
  // Editing a stored record keeps its buffer_count; a Custom record starts from the SizeRecord
  // defaults, so it gets 4.
  SizeRecord record = custom ? SizeRecord{} : format.sizes[format.selected_size];
  record.total_width = edits[0];
  record.total_height = edits[1];
  record.effective_width = edits[2];
  record.effective_height = edits[3];
  record.horizontal_start = edits[4];
  record.vertical_start = edits[5];
  if (custom) {
    format.sizes.push_back(record);
    // The new record lands at index count: with two records and Custom selected, it becomes index
    // 2 and stays selected.
    format.selected_size = count;
  } else {
    format.sizes[format.selected_size] = record;
  }
  return true;
}

std::vector<std::string> ColorModeEntries(DialogLanguage language) {
  if (language == DialogLanguage::kJapanese) {
    // The entry's index is the stored color_mode value, so the order of the six entries must match
    // in both languages.
    return {"白黒 8bit",      WithNumber("白黒 ", kMonochromeWordBits, "bit ※"),
            "カラー 24bit",   "カラー 32bit",
            "カラー 48bit ※", "カラー 64bit ※"};
  }
  return {"Monochrome 8bit", WithNumber("Monochrome ", kMonochromeWordBits, "bit *"),
          "Color 24bit",     "Color 32bit",
          "Color 48bit *",   "Color 64bit *"};
}

std::vector<std::string> ClockEntries(DialogLanguage language) {
  if (language == DialogLanguage::kJapanese) {
    return {"標準(24MHz)", "ハーフ(12MHz)", WithNumber("高速(", kHighClockMHz, "MHz)")};
  }
  return {"Normal(24MHz)", "Half(12MHz)", WithNumber("High(", kHighClockMHz, "MHz)")};
}

const char* CustomSizeEntry(DialogLanguage language) {
  return language == DialogLanguage::kJapanese ? "カスタム" : "Custom";
}

const char* StreamFormatTab(DialogLanguage language) {
  return language == DialogLanguage::kJapanese ? "ストリーム形式" : "Stream Format";
}

}  // namespace quorix
