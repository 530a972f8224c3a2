// What the Camera dialog edits, apart from its windows: the stored video format and capture
// window records of one camera number (read from and written to the settings store), the texts
// of its lists in both languages, and what reading its controls does to the records.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "settings/camera_settings.h"

namespace quorix {

enum class DialogLanguage { kEnglish, kJapanese };

struct CameraFormat {
  std::vector<SizeRecord> sizes;  // Size_00, Size_01, ... as stored, at most 100
  int32_t selected_size = 0;      // an index into sizes, or sizes.size() for "Custom"
  int32_t color_mode = 2;
  int32_t sub_sample_index = 0;  // list index; only index 0 (code 0, full resolution) exists
  int32_t wait_time_ms = 1;
  int32_t clock = 2;
};

// Reads the camera key "Camera_NN": the size records up to the first missing one, then the
// selected size, colour mode, sub-sampling, wait time and clock. A value missing or outside what
// the dialog can show keeps the default; a selected size that names no entry selects the first.
// 0 when the root or camera key is missing (the defaults stay), else 1.
int32_t ReadCameraFormat(int32_t camera_number, CameraFormat& format);
// Writes every size record and the five values, making keys as needed; 0 when the camera key
// cannot be made. Stops at the first size key that cannot be made.
int32_t WriteCameraFormat(int32_t camera_number, const CameraFormat& format);

// The size list: one "EH x EV" entry per record, then "Custom".
std::string SizeEntryText(const SizeRecord& size);
// The record whose six values the edit boxes show for list entry `index`: the stored one, or the
// full sensor for "Custom".
SizeRecord ShownSize(const CameraFormat& format, int32_t index);

// The six edit boxes in their order: TH, TV, EH, EV, EHS, EVS.
using SizeEdits = std::array<int32_t, 6>;
SizeEdits SizeEditValues(const SizeRecord& size);
// Reading the controls: the edits go into the selected record, or into a new record appended when
// "Custom" is selected (Buf 4); the new or changed record is selected. False (nothing changed)
// for "Custom" when 100 records are stored already.
bool StoreEditedSize(CameraFormat& format, const SizeEdits& edits);

// List and tab texts, in UTF-8.
std::vector<std::string> ColorModeEntries(DialogLanguage language);
std::vector<std::string> ClockEntries(DialogLanguage language);
inline constexpr const char* kSubSampleEntry = "1/1";
const char* CustomSizeEntry(DialogLanguage language);
const char* StreamFormatTab(DialogLanguage language);

}  // namespace quorix
