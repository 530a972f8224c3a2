// Loads and saves of the stored settings tree: first run, missing keys and values, corrupt and
// out-of-range stored values, round trips per camera number.
#include <gtest/gtest.h>

#include <cstdio>
#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include "scratch_settings.h"
#include "settings/settings_persistence.h"

namespace {

using quorix::AnalogDefaults;
using quorix::AnalogSettings;
using quorix::FilterSettings;
using quorix::RelaxedInt;
using quorix::SizeRecord;
using quorix::StoredSizeSearch;
using quorix::VideoFormatFields;
using quorix::test::ScratchSettings;

constexpr AnalogDefaults kSensorDefaults{512, 64, 1, 0};

// Holds the four video-format values that LoadVideoFormat fills. The tests read the results back
// from these members after the call, so the view from fields() must write through to them.
struct VideoFormat {
  RelaxedInt color = 0, sub_sample = 0, wait = 10, clock = 0;  // the camera's construction values
  // The view lists the fields in the order color, sub_sample, wait, clock.
  VideoFormatFields fields() { return {color, sub_sample, wait, clock}; }
};

// Flattens a record in the order of its stored names TH, TV, EH, EV, EHS, EVS, Buf. That way an
// expected vector reads in the same order as the values passed to WriteSize.
std::vector<int32_t> Values(const SizeRecord& r) {
  return {r.total_width,      r.total_height,   r.effective_width, r.effective_height,
          r.horizontal_start, r.vertical_start, r.buffer_count};
}

// Field order matches the Gain value names listed in
// MissingAndOutOfRangeGainValuesTakeTheirDefaults, from Global to AutoIris.
std::vector<int32_t> Values(const AnalogSettings& a) {
  return {a.global_gain, a.color_gain_g1, a.color_gain_r, a.color_gain_b, a.color_gain_g2,
          a.exposure,    a.mirror_v,      a.mirror_h,     a.auto_iris};
}

// Covers only the Filter key's stored values. The bayer auto flags are not stored, so they are
// checked one by one.
std::vector<int32_t> FilterValues(const FilterSettings& f) {
  return {
      f.brightness,       f.contrast,        f.hue,   f.saturation, f.sharpness, f.bayer_gain_red,
      f.bayer_gain_green, f.bayer_gain_blue, f.gamma, f.bayer_mode};
}

// Covers the Gray key's values, which are loaded into the same FilterSettings by LoadGraySettings.
std::vector<int32_t> GrayValues(const FilterSettings& f) {
  return {f.gray_mode,     f.gray_gain_r,    f.gray_gain_g1,   f.gray_gain_g2, f.gray_gain_b,
          f.gray_offset_r, f.gray_offset_g1, f.gray_offset_g2, f.gray_offset_b};
}

// Writes only as many values as are given, so an empty vector leaves a record key with no values.
// The key name is "Size_0" followed by the index, so index 4 gives Camera_00\Size_04.
void WriteSize(ScratchSettings& store, int index, std::vector<int32_t> values) {
  const char* names[] = {"TH", "TV", "EH", "EV", "EHS", "EVS", "Buf"};
  const std::string key = "Camera_00\\Size_0" + std::to_string(index);
  store.CreateKey(key);
  for (size_t i = 0; i < values.size(); ++i) store.Write(key, names[i], values[i]);
}

// The library calls under test reach the same store as store_, since each test reads back through
// store_ what the library wrote.
class SettingsPersistence : public ::testing::Test {
 protected:
  ScratchSettings store_;
};

TEST_F(SettingsPersistence, FirstRunCreatesTheDefaultTreeAndTheVideoFormatIsReadBack) {
  SizeRecord window;
  // The width is preset to 640 so that the check two lines down shows that a load which has to
  // create the tree returns 0 and does not overwrite the window with the defaults it stores.
  window.effective_width = 640;  // a load that creates the tree leaves the window alone
  EXPECT_EQ(quorix::LoadCaptureWindow(0, window), 0);
  EXPECT_EQ(window.effective_width, 640);

  // These are the values stored in Camera_00 on a first run. The selected record is Size 0, and
  // its numbers show up again below, both as the video format and as the capture window.
  const std::pair<const char*, int32_t> kCameraValues[] = {
      {"Size", 0}, {"Color", 2}, {"SubSample", 0}, {"WaitTime", 1}, {"Clock", 2}};
  for (const auto& [name, value] : kCameraValues) EXPECT_EQ(store_.Read("Camera_00", name), value);
  const std::pair<const char*, int32_t> kSizeValues[] = {
      {"TH", 1360}, {"TV", 1024}, {"EH", 1360}, {"EV", 1024}, {"EHS", 0}, {"EVS", 0}, {"Buf", 4}};
  for (const auto& [name, value] : kSizeValues) {
    EXPECT_EQ(store_.Read("Camera_00\\Size_00", name), value) << name;
  }

  // The struct starts at its construction values, so wait is 10. The load returns 1 and replaces
  // all four fields with the stored defaults, which is why wait ends as 1.
  VideoFormat format;
  EXPECT_EQ(quorix::LoadVideoFormat(0, format.fields()), 1);
  EXPECT_EQ(format.color, 2);
  EXPECT_EQ(format.sub_sample, 0);
  EXPECT_EQ(format.wait, 1);
  EXPECT_EQ(format.clock, 2);
  // The second run reads the record it stored.
  EXPECT_EQ(quorix::LoadCaptureWindow(0, window), 1);
  // Values lists the fields in the TH, TV, EH, EV, EHS, EVS, Buf order, so this is record Size_00
  // exactly as the first run stored it.
  EXPECT_EQ(Values(window), (std::vector<int32_t>{1360, 1024, 1360, 1024, 0, 0, 4}));
}

TEST_F(SettingsPersistence, ARootWithoutTheCameraKeyCreatesNothingAndKeepsTheValues) {
  // Only the root exists here. The loads below return 0, create no Camera_00 key, and keep the
  // construction values (color 0, wait 10). By contrast, the first test shows that a missing root
  // does lead to the tree being created.
  store_.CreateKey("");
  SizeRecord window;
  EXPECT_EQ(quorix::LoadCaptureWindow(0, window), 0);
  EXPECT_FALSE(store_.KeyExists("Camera_00"));
  VideoFormat format;
  EXPECT_EQ(quorix::LoadVideoFormat(0, format.fields()), 0);
  EXPECT_EQ(format.color, 0);
  EXPECT_EQ(format.wait, 10);
}

TEST_F(SettingsPersistence, TheSelectedRecordIsReadAndAMissingOneLeavesTheWindow) {
  // Record i has an effective width of 640 + i and a horizontal start of 8 * i. For example,
  // record 2 has width 642 and horizontal start 16.
  for (int i = 0; i < 3; ++i) WriteSize(store_, i, {1360, 1024, 640 + i, 480, 8 * i, 4, 2});
  const struct {
    int32_t selected;
    int32_t result;
    int32_t width;
  } kCases[] = {
      {1, 1, 641}, {2, 1, 642}, {5, 0, 1360}, {-1, 0, 1360}, {100, 0, 1360},
  };
  // The stored Size value picks record Size_0N. Indexes 5, -1 and 100 have no record, so the load
  // returns 0 and the width stays at 1360, the value a fresh SizeRecord holds in these cases.
  for (const auto& c : kCases) {
    store_.Write("Camera_00", "Size", c.selected);
    SizeRecord window;
    EXPECT_EQ(quorix::LoadCaptureWindow(0, window), c.result) << c.selected;
    EXPECT_EQ(window.effective_width, c.width) << c.selected;
  }
  // A value missing from the record leaves that field as it was.
  store_.Write("Camera_00", "Size", 2);
  // Removes only the vertical start of record 2. The preset 77 below must survive while every
  // other field comes from the record, for example horizontal start 16 and Buf 2.
  store_.DeleteValue("Camera_00\\Size_02", "EVS");
  SizeRecord window;
  window.vertical_start = 77;
  EXPECT_EQ(quorix::LoadCaptureWindow(0, window), 1);
  EXPECT_EQ(Values(window), (std::vector<int32_t>{1360, 1024, 642, 480, 16, 77, 2}));
}

// A stored value is taken only when its setter would accept it; anything else is treated as
// missing and leaves its field as it was (here 1, which every range holds).
TEST_F(SettingsPersistence, VideoFormatValuesOutsideTheirRangeAreTreatedAsMissing) {
  // The cases sit at the edges the setters accept. For example, Color 5 is taken but 6 and -1 are
  // not, WaitTime 0 and 100000 are taken but -1 is not, and Clock 2 is taken but 3 is not.
  const struct {
    const char* name;
    RelaxedInt VideoFormat::*field;
    int32_t stored;
    bool taken;
  } kCases[] = {
      {"Color", &VideoFormat::color, 5, true},
      {"Color", &VideoFormat::color, 6, false},
      {"Color", &VideoFormat::color, -1, false},
      {"SubSample", &VideoFormat::sub_sample, 0, true},
      {"SubSample", &VideoFormat::sub_sample, 2, false},
      {"SubSample", &VideoFormat::sub_sample, 17, false},
      {"WaitTime", &VideoFormat::wait, 0, true},
      {"WaitTime", &VideoFormat::wait, 100000, true},
      {"WaitTime", &VideoFormat::wait, -1, false},
      {"Clock", &VideoFormat::clock, 2, true},
      {"Clock", &VideoFormat::clock, 3, false},
      {"Clock", &VideoFormat::clock, -2, false},
  };
  for (const auto& c : kCases) {
    // Deleting the key each round leaves only the one value under test. The load still returns 1
    // because the camera key exists.
    store_.DeleteKey("Camera_00");
    store_.Write("Camera_00", c.name, c.stored);
    VideoFormat format;
    // Presets the field to 1, so a refused value shows up as an unchanged 1 and not as some
    // default.
    format.*c.field = 1;
    EXPECT_EQ(quorix::LoadVideoFormat(0, format.fields()), 1);
    EXPECT_EQ(format.*c.field, c.taken ? c.stored : 1) << c.name << " " << c.stored;
  }
}

// Only the camera key exists. The analog load still returns 1 and fills in defaults, while the
// filter and gray loads return 0 because their keys are missing.
TEST_F(SettingsPersistence, MissingKeysGiveTheDefaults) {
  store_.CreateKey("Camera_00");
  AnalogSettings analog;
  FilterSettings filter;
  // The bayer auto flags are set here so that the expectations below show the filter load clearing
  // all three to 0. The gray auto request is set to -1 and must come through unchanged.
  filter.bayer_gain_auto = 1;
  filter.bayer_gain_auto_once = 1;
  filter.bayer_gain_auto_once_armed = 1;
  filter.gray_gain_auto_request = -1;
  EXPECT_EQ(quorix::LoadAnalogSettings(0, analog, kSensorDefaults), 1);
  EXPECT_EQ(quorix::LoadFilterSettings(0, filter), 0);
  EXPECT_EQ(quorix::LoadGraySettings(0, filter), 0);
  // The global gain of 512, exposure of 64 and vertical mirror of 1 come from kSensorDefaults; the
  // color gains default to 0.
  EXPECT_EQ(Values(analog), (std::vector<int32_t>{512, 0, 0, 0, 0, 64, 1, 0, 0}));
  EXPECT_EQ(FilterValues(filter), (std::vector<int32_t>{0, 0, 0, 0, 0, 100, 100, 100, 100, 2}));
  EXPECT_EQ(GrayValues(filter), (std::vector<int32_t>{0, 128, 128, 128, 128, 0, 0, 0, 0}));
  EXPECT_EQ(filter.bayer_gain_auto, 0);
  EXPECT_EQ(filter.bayer_gain_auto_once, 0);
  EXPECT_EQ(filter.bayer_gain_auto_once_armed, 0);
  EXPECT_EQ(filter.gray_gain_auto_request, -1);  // not stored, not touched
}

// A value missing from an existing key, or out of its range, takes its own default (the one a
// missing key gives), never 0 or a neighbour's value.
TEST_F(SettingsPersistence, MissingAndOutOfRangeGainValuesTakeTheirDefaults) {
  // Each name pairs with the entry at the same index in stored: nullopt means the value is absent,
  // and the comments mark stored values the setter refuses.
  const char* names[] = {"Global",   "ColorG1",  "ColorR",   "ColorB",  "ColorG2",
                         "Exposure", "V_Mirror", "H_Mirror", "AutoIris"};
  const std::optional<int32_t> stored[] = {std::nullopt,
                                           std::nullopt,
                                           0,
                                           std::nullopt,
                                           700,
                                           0 /* below 3 */,
                                           1,
                                           std::nullopt,
                                           5 /* out of range */};
  store_.CreateKey("Camera_00\\Gain");
  for (size_t i = 0; i < std::size(names); ++i) {
    if (stored[i]) store_.Write("Camera_00\\Gain", names[i], *stored[i]);
  }
  AnalogSettings analog;
  // The preset 99 must end as 0. Unlike the video format, a missing gain value takes its default
  // instead of keeping the field as it was.
  analog.color_gain_g1 = 99;
  EXPECT_EQ(quorix::LoadAnalogSettings(0, analog, kSensorDefaults), 1);
  // Only ColorR (stored 0), ColorG2 (700) and V_Mirror (1) are taken from the store. The exposure
  // of 0 falls back to 64 and the AutoIris value of 5 falls back to 0.
  EXPECT_EQ(Values(analog), (std::vector<int32_t>{512, 0, 0, 0, 700, 64, 1, 0, 0}));
}

TEST_F(SettingsPersistence, FilterAndGrayValuesOutsideTheirRangeAreTreatedAsMissing) {
  using Load = int32_t (*)(int32_t, FilterSettings&);
  const struct {
    const char* key;
    const char* name;
    RelaxedInt FilterSettings::*field;
    int32_t stored;
    bool taken;
  } kCases[] = {
      {"Filter", "BayerMode", &FilterSettings::bayer_mode, 3, true},
      {"Filter", "BayerMode", &FilterSettings::bayer_mode, 4, false},
      {"Filter", "BayerMode", &FilterSettings::bayer_mode, -1, false},
      {"Filter", "Gamma", &FilterSettings::gamma, 200, true},
      {"Filter", "Gamma", &FilterSettings::gamma, 201, false},
      {"Filter", "R_Gain", &FilterSettings::bayer_gain_red, 400, true},
      {"Filter", "R_Gain", &FilterSettings::bayer_gain_red, -1, false},
      {"Filter", "Hue", &FilterSettings::hue, -360, true},
      {"Filter", "Sharpness", &FilterSettings::sharpness, 31, false},
      {"Gray", "Mode", &FilterSettings::gray_mode, 2, true},
      {"Gray", "Mode", &FilterSettings::gray_mode, 3, false},
      {"Gray", "GainB1", &FilterSettings::gray_gain_b, 256, false},
      {"Gray", "OffsetG2", &FilterSettings::gray_offset_g2, -255, true},
      {"Gray", "OffsetG2", &FilterSettings::gray_offset_g2, -256, false},
  };
  for (const auto& c : kCases) {
    store_.DeleteKey("Camera_00");
    store_.Write(std::string("Camera_00\\") + c.key, c.name, c.stored);
    // Gray values are loaded into the same FilterSettings, so each case picks its loader by key.
    const Load load =
        std::string(c.key) == "Filter" ? quorix::LoadFilterSettings : quorix::LoadGraySettings;
    FilterSettings filter;
    filter.*c.field = 1;
    EXPECT_EQ(load(0, filter), 1);
    FilterSettings defaults;
    // Camera 7 has no key, so both loads leave defaults holding what a missing key gives. This is
    // the fallback a refused value must match.
    quorix::LoadFilterSettings(7, defaults);  // no such key: every default
    quorix::LoadGraySettings(7, defaults);
    EXPECT_EQ(filter.*c.field, c.taken ? c.stored : (defaults.*c.field).load())
        << c.name << " " << c.stored;
    // The other values of the key were missing: their defaults, not 0.
    if (std::string(c.key) == "Filter") {
      // Only the Gamma case that is taken keeps its stored value; every other Filter case must
      // show the default gamma of 100.
      EXPECT_EQ(filter.gamma, c.name == std::string("Gamma") && c.taken ? c.stored : 100);
    } else {
      EXPECT_EQ(filter.gray_gain_r, 128);
    }
  }
}

#if !defined(_WIN32)
// Value files that this store never writes (random bytes, text, empty, a folder) count as
// missing: the value takes its default, and a save replaces them with the value in force.
TEST_F(SettingsPersistence, CorruptValueFilesTakeTheDefaultsAndSavesRepairThem) {
  // On Linux each key is a folder and each value is a file named after the value. That lets the
  // test put foreign content directly where the store would read.
  const std::string folder = store_.KeyFolder("Camera_00\\Filter");
  store_.CreateKey("Camera_00\\Filter");
  store_.CreateKey("Camera_00\\Gray");
  store_.CreateKey("Camera_00\\Gain");
  const auto put = [](const std::string& path, const std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  };
  put(folder + "/R_Gain", std::string("\x9f\x01\xff\x00\x13", 5));
  put(folder + "/Gamma", "abc\n");
  put(folder + "/G_Gain", "");
  // A directory where a value file is expected must also read as missing.
  ASSERT_EQ(mkdir((folder + "/B_Gain").c_str(), 0700), 0);
  // Trailing text after digits makes the whole value count as missing, not as 12.
  put(store_.KeyFolder("Camera_00\\Gray") + "/GainR1", "12abc");
  put(store_.KeyFolder("Camera_00\\Gain") + "/Global", "\x01\x02");
  put(store_.KeyFolder("Camera_00\\Gain") + "/Exposure", "-");

  FilterSettings filter;
  AnalogSettings analog;
  EXPECT_EQ(quorix::LoadFilterSettings(0, filter), 1);
  EXPECT_EQ(quorix::LoadGraySettings(0, filter), 1);
  // All three loads return 1 because their keys exist, even though every value they find is
  // unreadable.
  EXPECT_EQ(quorix::LoadAnalogSettings(0, analog, kSensorDefaults), 1);
  EXPECT_EQ(FilterValues(filter), (std::vector<int32_t>{0, 0, 0, 0, 0, 100, 100, 100, 100, 2}));
  EXPECT_EQ(GrayValues(filter), (std::vector<int32_t>{0, 128, 128, 128, 128, 0, 0, 0, 0}));
  EXPECT_EQ(Values(analog), (std::vector<int32_t>{512, 0, 0, 0, 0, 64, 1, 0, 0}));

  // Saves overwrite the unreadable files with the defaults in force, for example R_Gain 100 and
  // Exposure 64.
  EXPECT_EQ(quorix::SaveFilterSettings(0, filter), 1);
  EXPECT_EQ(quorix::SaveAnalogSettings(0, analog), 1);
  EXPECT_EQ(store_.Read("Camera_00\\Filter", "Gamma"), 100);
  EXPECT_EQ(store_.Read("Camera_00\\Filter", "R_Gain"), 100);
  EXPECT_EQ(store_.Read("Camera_00\\Gain", "Exposure"), 64);
}
#endif

// A value its setter would refuse is never written: the stored one stays.
TEST_F(SettingsPersistence, SavesSkipValuesOutsideTheirRange) {
  store_.CreateKey("Camera_00\\Gain");
  // The stored exposure of 300 is loaded first, so the analog settings start from a valid stored
  // state.
  store_.Write("Camera_00\\Gain", "Exposure", 300);
  AnalogSettings analog;
  quorix::LoadAnalogSettings(0, analog, kSensorDefaults);
  analog.exposure = 0;
  analog.global_gain = 2000;
  // The save still returns 1 after skipping the refused exposure of 0 and global gain of 2000.
  // Exposure stays at 300, Global stays absent, and valid values such as AutoIris are written.
  EXPECT_EQ(quorix::SaveAnalogSettings(0, analog), 1);
  EXPECT_EQ(store_.Read("Camera_00\\Gain", "Exposure"), 300);
  EXPECT_EQ(store_.Read("Camera_00\\Gain", "Global"), std::nullopt);
  EXPECT_EQ(store_.Read("Camera_00\\Gain", "AutoIris"), 0);
}

TEST_F(SettingsPersistence, SavedValuesLoadBackUnderTheirOwnCameraNumber) {
  AnalogSettings analog;
  FilterSettings filter;
  // The values sit at the range edges that earlier tests accept, for example exposure 1070 and hue
  // 360, so a full round trip can be checked.
  const int32_t analog_values[] = {700, 700, 700, 700, 700, 1070, 1, 0, 2};
  const int32_t filter_values[] = {-255, 127, 360, 255, 30, 0, 400, 7, 200, 3};
  const int32_t gray_values[] = {2, 0, 255, 1, 2, -255, 255, -1, 1};
  const auto analog_fields = {
      &AnalogSettings::global_gain,  &AnalogSettings::color_gain_g1, &AnalogSettings::color_gain_r,
      &AnalogSettings::color_gain_b, &AnalogSettings::color_gain_g2, &AnalogSettings::exposure,
      &AnalogSettings::mirror_v,     &AnalogSettings::mirror_h,      &AnalogSettings::auto_iris};
  size_t i = 0;
  for (auto field : analog_fields) analog.*field = analog_values[i++];
  const auto filter_fields = {&FilterSettings::brightness,
                              &FilterSettings::contrast,
                              &FilterSettings::hue,
                              &FilterSettings::saturation,
                              &FilterSettings::sharpness,
                              &FilterSettings::bayer_gain_red,
                              &FilterSettings::bayer_gain_green,
                              &FilterSettings::bayer_gain_blue,
                              &FilterSettings::gamma,
                              &FilterSettings::bayer_mode,
                              &FilterSettings::gray_mode,
                              &FilterSettings::gray_gain_r,
                              &FilterSettings::gray_gain_g1,
                              &FilterSettings::gray_gain_g2,
                              &FilterSettings::gray_gain_b,
                              &FilterSettings::gray_offset_r,
                              &FilterSettings::gray_offset_g1,
                              &FilterSettings::gray_offset_g2,
                              &FilterSettings::gray_offset_b};
  i = 0;
  for (auto field : filter_fields) {
    // The first ten fields take filter values and the rest take gray values, matching the order of
    // filter_fields.
    filter.*field = i < 10 ? filter_values[i] : gray_values[i - 10];
    ++i;
  }

  // Gray alone does not create the camera key; the analog save, which runs first, does.
  EXPECT_EQ(quorix::SaveGraySettings(1, filter), 0);
  EXPECT_FALSE(store_.KeyExists("Camera_01"));
  EXPECT_EQ(quorix::SaveAnalogSettings(1, analog), 1);
  EXPECT_EQ(quorix::SaveFilterSettings(1, filter), 1);
  EXPECT_EQ(quorix::SaveGraySettings(1, filter), 1);
  EXPECT_EQ(store_.Read("Camera_01\\Gain", "Exposure"), 1070);
  EXPECT_EQ(store_.Read("Camera_01\\Filter", "BayerMode"), 3);
  EXPECT_EQ(store_.Read("Camera_01\\Gray", "OffsetR1"), -255);
  // Saving under camera 1 must not touch camera 0's key.
  EXPECT_FALSE(store_.KeyExists("Camera_00"));

  AnalogSettings analog_read;
  FilterSettings filter_read;
  EXPECT_EQ(quorix::LoadAnalogSettings(1, analog_read, kSensorDefaults), 1);
  EXPECT_EQ(quorix::LoadFilterSettings(1, filter_read), 1);
  EXPECT_EQ(quorix::LoadGraySettings(1, filter_read), 1);
  EXPECT_EQ(Values(analog_read), Values(analog));
  EXPECT_EQ(FilterValues(filter_read), FilterValues(filter));
  EXPECT_EQ(GrayValues(filter_read), GrayValues(filter));
}

TEST_F(SettingsPersistence, StoredCaptureWindowsAreFoundBySizeUpToTheFirstGap) {
  SizeRecord found;
  // With no root at all the search reports kNoRoot. With a root but no records it reports
  // kNotFound.
  EXPECT_EQ(quorix::FindStoredCaptureWindow(0, 1360, 1024, found), StoredSizeSearch::kNoRoot);
  store_.CreateKey("");
  EXPECT_EQ(quorix::FindStoredCaptureWindow(0, 1360, 1024, found), StoredSizeSearch::kNotFound);

  // The search walks Size_00, Size_01 and onward, stops at the first missing index, and matches on
  // effective width and height.
  WriteSize(store_, 0, {1360, 1024, 1360, 1024, 0, 0, 4});
  WriteSize(store_, 1, {1360, 1024, 640, 480, 100, 50, 3});
  WriteSize(store_, 2, {1, 2, 640, 480, 0, 0, 9});        // a second match: the first one wins
  WriteSize(store_, 4, {1360, 1024, 320, 240, 0, 0, 4});  // after the gap at 3: not searched
  WriteSize(store_, 5, {});                               // no values: reads as all 0
  const struct {
    int32_t width, height;
    StoredSizeSearch result;
    std::vector<int32_t> record;
  } kCases[] = {
      {640, 480, StoredSizeSearch::kFound, {1360, 1024, 640, 480, 100, 50, 3}},
      {1360, 1024, StoredSizeSearch::kFound, {1360, 1024, 1360, 1024, 0, 0, 4}},
      {320, 240, StoredSizeSearch::kNotFound, {}},
      {480, 640, StoredSizeSearch::kNotFound, {}},
      {0, 0, StoredSizeSearch::kNotFound, {}},
  };
  for (const auto& c : kCases) {
    SizeRecord record;
    EXPECT_EQ(quorix::FindStoredCaptureWindow(0, c.width, c.height, record), c.result);
    if (c.result == StoredSizeSearch::kFound) {
      EXPECT_EQ(Values(record), c.record);
    }
  }
  // A record without values matches 0 x 0 once nothing before it is missing.
  store_.DeleteKey("Camera_00\\Size_04");
  store_.DeleteKey("Camera_00\\Size_05");
  // Filling the gap with an empty record at 3, and removing the later ones, makes 0 x 0 reachable.
  WriteSize(store_, 3, {});
  SizeRecord empty;
  EXPECT_EQ(quorix::FindStoredCaptureWindow(0, 0, 0, empty), StoredSizeSearch::kFound);
  EXPECT_EQ(Values(empty), (std::vector<int32_t>{0, 0, 0, 0, 0, 0, 0}));
}

}  // namespace
