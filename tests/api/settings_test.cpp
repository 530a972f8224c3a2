// Settings persistence and the capture window through the C API, against the emulated camera
// and a scratch settings store (XDG_CONFIG_HOME on Linux, the scratch Wine prefix's registry on
// Windows).
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "QuorixEmu.h"
#include "QuorixSdk.h"
#include "scratch_settings.h"

namespace {

using quorix::test::ScratchSettings;

using Window = std::array<int32_t, 6>;  // TH, EHS, EH, TV, EVS, EV: the export's order

// The getter fills the six values in the Window order (TH, EHS, EH, TV, EVS, EV), which differs
// from the order WriteSize stores them in. A failing getter only records a test failure, and the
// array still comes back with zeros wherever it wrote nothing.
Window CaptureWindow(QuorixHandle camera) {
  Window w{};
  EXPECT_EQ(Quorix_GetCaptureWindowEx(camera, &w[0], &w[1], &w[2], &w[3], &w[4], &w[5]), 1);
  return w;
}

// The recorded errors, oldest first; empties the history.
std::vector<int32_t> Errors(QuorixHandle camera) {
  std::vector<int32_t> newest_first;
  // Each call yields the newest error still held, and the loop stops at the first 0.
  for (int32_t e = Quorix_GetLastError(camera); e != 0; e = Quorix_GetLastError(camera)) {
    newest_first.push_back(e);
  }
  // The list is reversed before it is returned: if the calls yield 7 and then 3, the result is {3,
  // 7}.
  return std::vector<int32_t>(newest_first.rbegin(), newest_first.rend());
}

// Values follow the names array, not the Window order. For example, {1360, 1024, 640, 480, 100,
// 50, 3} stores TH=1360, TV=1024, EH=640, EV=480, EHS=100, EVS=50, Buf=3.
void WriteSize(ScratchSettings& store, const std::string& key, std::array<int32_t, 7> values) {
  const char* names[] = {"TH", "TV", "EH", "EV", "EHS", "EVS", "Buf"};
  store.CreateKey(key);
  for (size_t i = 0; i < values.size(); ++i) store.Write(key, names[i], values[i]);
}

// gtest builds a new fixture for every test, so each test gets its own store_ and a freshly
// configured emulator. A failed configure stops the test before its body runs.
class SettingsApi : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(QuorixEmu_Configure(2), 1); }

  // A camera whose initialisation succeeded; its error history is returned in `errors`.
  QuorixHandle Open(std::vector<int32_t>* errors = nullptr) {
    const QuorixHandle camera = Quorix_Initialize(nullptr);
    EXPECT_NE(camera, 0);
    // The initialisation errors are drained here, so later Errors calls in a test see only the
    // errors from that test's own calls.
    const auto recorded = Errors(camera);
    if (errors != nullptr) *errors = recorded;
    return camera;
  }

  ScratchSettings store_;
};

// The store starts empty, so this initialisation writes the default tree (Camera_00 values and the
// Size_00 record), and the camera then runs with those values.
TEST_F(SettingsApi, TheFirstInitializeCreatesTheDefaultTreeAndRunsWithIt) {
  const QuorixHandle camera = Open();
  const std::pair<const char*, int32_t> kCamera[] = {
      {"Size", 0}, {"Color", 2}, {"SubSample", 0}, {"WaitTime", 1}, {"Clock", 2}};
  for (const auto& [name, value] : kCamera) EXPECT_EQ(store_.Read("Camera_00", name), value);
  const std::pair<const char*, int32_t> kSize[] = {
      {"TH", 1360}, {"TV", 1024}, {"EH", 1360}, {"EV", 1024}, {"EHS", 0}, {"EVS", 0}, {"Buf", 4}};
  for (const auto& [name, value] : kSize) EXPECT_EQ(store_.Read("Camera_00\\Size_00", name), value);
  // The stored colour code 2 is reported as 24 by the getter.
  EXPECT_EQ(Quorix_GetColorMode(camera), 24);  // colour-mode code 2
  EXPECT_EQ(Quorix_GetWaitTime(camera), 1);
  EXPECT_EQ(Quorix_GetSubSample(camera), 0);
  // The defaults TH=1360, EHS=0, EH=1360, TV=1024, EVS=0, EV=1024 appear here in the getter's
  // order.
  EXPECT_EQ(CaptureWindow(camera), (Window{1360, 0, 1360, 1024, 0, 1024}));
  EXPECT_EQ(Quorix_Release(camera), 1);
}

// An existing root without Camera_00 creates no tree. The camera keeps colour 8 and wait time 10,
// unlike the 24 and 1 it gets from the default tree.
TEST_F(SettingsApi, ARootWithoutCamera00CreatesNothingAndKeepsTheConstructorsFormat) {
  store_.CreateKey("");
  const QuorixHandle camera = Open();
  EXPECT_FALSE(store_.KeyExists("Camera_00\\Size_00"));
  EXPECT_FALSE(store_.Read("Camera_00", "Color").has_value());
  EXPECT_EQ(Quorix_GetColorMode(camera), 8);  // code 0
  EXPECT_EQ(Quorix_GetWaitTime(camera), 10);
  Quorix_Release(camera);
}

TEST_F(SettingsApi, AStoredWindowOfWidth1400IsRefusedWithError7AndTheFullSensorUsed) {
  store_.Write("Camera_00", "Size", 0);
  // EH of 1400 exceeds the sensor's 1360 columns. The window is refused with the capture-window
  // error, and the full 1360 by 1024 window is used instead.
  WriteSize(store_, "Camera_00\\Size_00", {1400, 1024, 1400, 1024, 0, 0, 6});
  std::vector<int32_t> errors;
  const QuorixHandle camera = Open(&errors);
  EXPECT_EQ(errors, std::vector<int32_t>{QUORIX_ERR_CAPTURE_WINDOW});
  EXPECT_EQ(Quorix_Width(camera), 1360);
  EXPECT_EQ(Quorix_Height(camera), 1024);
  EXPECT_EQ(CaptureWindow(camera), (Window{1360, 0, 1360, 1024, 0, 1024}));
  Quorix_Release(camera);
}

// Every stored value here is outside its range, yet no error is recorded. The getters keep the
// constructor's values.
TEST_F(SettingsApi, StoredValuesOutsideTheirRangeDoNotReachTheCamera) {
  const std::pair<const char*, int32_t> kCamera[] = {
      {"Size", 250}, {"Color", 9}, {"SubSample", 3}, {"WaitTime", -5}, {"Clock", 7}};
  for (const auto& [name, value] : kCamera) store_.Write("Camera_00", name, value);
  store_.Write("Camera_00\\Filter", "BayerMode", 17);
  std::vector<int32_t> errors;
  const QuorixHandle camera = Open(&errors);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(Quorix_GetColorMode(camera), 8);  // the constructor's values stay
  EXPECT_EQ(Quorix_GetSubSample(camera), 0);
  EXPECT_EQ(Quorix_GetWaitTime(camera), 10);
  EXPECT_EQ(CaptureWindow(camera), (Window{1360, 0, 1360, 1024, 0, 1024}));
  Quorix_Release(camera);
  // The value out of range took its default (2, as for a missing key), and the save writes the
  // Bayer mode in force, not the stored one.
  EXPECT_EQ(store_.Read("Camera_00\\Filter", "BayerMode"), 2);
}

TEST_F(SettingsApi, AnalogFilterAndGrayValuesSurviveReleaseAndFollowTheDeviceNumber) {
  const std::pair<const char*, int32_t> kGain[] = {
      {"Global", 700},   {"ColorG1", 700}, {"ColorR", 700}, {"ColorB", 700}, {"ColorG2", 700},
      {"Exposure", 300}, {"V_Mirror", 0},  {"H_Mirror", 1}, {"AutoIris", 1}};
  const std::pair<const char*, int32_t> kFilter[] = {
      {"Brightness", -20}, {"Contrast", 5}, {"Hue", 30},     {"Saturation", 40}, {"Sharpness", 3},
      {"R_Gain", 150},     {"G_Gain", 90},  {"B_Gain", 110}, {"Gamma", 180},     {"BayerMode", 1}};
  const std::pair<const char*, int32_t> kGray[] = {
      {"Mode", 1},      {"GainR1", 10},   {"GainG1", 20},  {"GainG2", 30}, {"GainB1", 40},
      {"OffsetR1", -5}, {"OffsetG1", -6}, {"OffsetG2", 7}, {"OffsetB1", 8}};
  for (const auto& [name, value] : kGain) store_.Write("Camera_00\\Gain", name, value);
  for (const auto& [name, value] : kFilter) store_.Write("Camera_00\\Filter", name, value);
  for (const auto& [name, value] : kGray) store_.Write("Camera_00\\Gray", name, value);

  QuorixHandle camera = Open();
  // The stored gain reached the sensor: 700 = 10 * 64 + 60 (registers 7 and 6).
  EXPECT_EQ(QuorixEmu_ReadSensorRegister(0, 6), 60);
  EXPECT_EQ(QuorixEmu_ReadSensorRegister(0, 7), 10);
  EXPECT_EQ(Quorix_GetMirrorH(camera), 1);
  // valid is only passed to the getter, and its value is never checked.
  int32_t valid = 0;
  EXPECT_EQ(Quorix_GetAutoIris(camera, &valid), 1);
  EXPECT_EQ(Quorix_SetAutoIris(camera, 2), 1);
  EXPECT_EQ(Quorix_Release(camera), 1);
  // The AutoIris value set at 135 is written to the store at release.
  EXPECT_EQ(store_.Read("Camera_00\\Gain", "AutoIris"), 2);

  // A new camera reads back what the last one saved, and saves it unchanged.
  camera = Open();
  EXPECT_EQ(Quorix_GetAutoIris(camera, &valid), 2);
  EXPECT_EQ(Quorix_Release(camera), 1);
  // Every gain value reads back as first written, except AutoIris, which now holds the 2 saved by
  // the previous camera.
  for (const auto& [name, value] : kGain) {
    EXPECT_EQ(store_.Read("Camera_00\\Gain", name), std::string(name) == "AutoIris" ? 2 : value)
        << name;
  }
  for (const auto& [name, value] : kFilter)
    EXPECT_EQ(store_.Read("Camera_00\\Filter", name), value);
  for (const auto& [name, value] : kGray) EXPECT_EQ(store_.Read("Camera_00\\Gray", name), value);

  // Camera 1 has nothing stored: it starts from the defaults, Bayer gain auto off among them,
  // and its values go to Camera_01 at release.
  camera = Open();
  ASSERT_EQ(Quorix_SetDeviceNumber(camera, 1), 1);
  // The getter reports 0 rather than camera 0's stored 2, so switching the device number puts
  // camera 1's own values in force.
  EXPECT_EQ(Quorix_GetAutoIris(camera, &valid), 0);
  EXPECT_EQ(Quorix_SetMirrorV(camera, 1), 1);
  EXPECT_EQ(Quorix_Release(camera), 1);
  // Most entries check the defaults saved under Camera_01. The last two check that camera 1's
  // release left Camera_00 untouched.
  const std::pair<const char*, std::pair<const char*, int32_t>> kCamera01[] = {
      {"Camera_01\\Gain", {"Global", 512}},    {"Camera_01\\Gain", {"Exposure", 64}},
      {"Camera_01\\Gain", {"V_Mirror", 1}},    {"Camera_01\\Gain", {"AutoIris", 0}},
      {"Camera_01\\Filter", {"R_Gain", 100}},  {"Camera_01\\Filter", {"Gamma", 100}},
      {"Camera_01\\Filter", {"BayerMode", 2}}, {"Camera_01\\Filter", {"Brightness", 0}},
      {"Camera_01\\Gray", {"GainR1", 128}},    {"Camera_01\\Gray", {"OffsetB1", 0}},
      {"Camera_00\\Gain", {"Global", 700}},    {"Camera_00\\Filter", {"BayerMode", 1}},
  };
  for (const auto& [key, value] : kCamera01) {
    EXPECT_EQ(store_.Read(key, value.first), value.second) << key << " " << value.first;
  }
}

// SetCaptureWindow picks the stored record whose EH and EV match the width and height asked for.
// All cases run in order on one camera, so each expected window depends on the case before it.
TEST_F(SettingsApi, SetCaptureWindowTakesAStoredRecordOfTheCurrentCamera) {
  store_.Write("Camera_00", "Size", 0);
  WriteSize(store_, "Camera_00\\Size_00", {1360, 1024, 1360, 1024, 0, 0, 4});
  WriteSize(store_, "Camera_00\\Size_01", {1360, 1024, 640, 480, 100, 50, 3});
  WriteSize(store_, "Camera_00\\Size_02", {1400, 1024, 1400, 1024, 0, 0, 2});
  const QuorixHandle camera = Open();

  struct Case {
    int32_t width, height;
    int32_t result;
    std::vector<int32_t> errors;
    Window window;
  };
  // 640 by 480 matches Size_01, giving EHS 100 and EVS 50. 800 by 600 matches no record, so the
  // call returns 0 and the window stays. 1400 by 1024 finds Size_02 and returns 1, but its window
  // is refused and the full sensor is used.
  const Case kCases[] = {
      {640, 480, 1, {}, {1360, 100, 640, 1024, 50, 480}},
      {800, 600, 0, {QUORIX_ERR_WINDOW}, {1360, 100, 640, 1024, 50, 480}},  // unchanged
      {1400, 1024, 1, {QUORIX_ERR_CAPTURE_WINDOW}, {1360, 0, 1360, 1024, 0, 1024}},
      {640, 480, 1, {}, {1360, 100, 640, 1024, 50, 480}},
      {1360, 1024, 1, {}, {1360, 0, 1360, 1024, 0, 1024}},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(Quorix_SetCaptureWindow(camera, c.width, c.height), c.result) << c.width;
    EXPECT_EQ(Errors(camera), c.errors) << c.width;
    EXPECT_EQ(CaptureWindow(camera), c.window) << c.width;
  }
  // Without any stored settings there is nothing to choose from.
  store_.DeleteKey("");
  EXPECT_EQ(Quorix_SetCaptureWindow(camera, 640, 480), 0);
  EXPECT_EQ(Errors(camera), std::vector<int32_t>{QUORIX_ERR_WINDOW});
  Quorix_Release(camera);
}

TEST_F(SettingsApi, SetCaptureWindowExKeepsAnInvalidWindowForTheGetter) {
  const QuorixHandle camera = Open();
  // EHS 100 plus EH 1300 reaches 1400, past the sensor's 1360 columns. The call returns 0 with the
  // capture-window error, yet the getter and Quorix_Width still report the refused values.
  EXPECT_EQ(Quorix_SetCaptureWindowEx(camera, 1360, 100, 1300, 1024, 0, 1024), 0);
  EXPECT_EQ(Errors(camera), std::vector<int32_t>{QUORIX_ERR_CAPTURE_WINDOW});
  EXPECT_EQ(CaptureWindow(camera), (Window{1360, 100, 1300, 1024, 0, 1024}));
  EXPECT_EQ(Quorix_Width(camera), 1300);

  // 60 + 1300 = 1360 and 24 + 1000 = 1024, so both fit the sensor and the window is accepted.
  EXPECT_EQ(Quorix_SetCaptureWindowEx(camera, 1360, 60, 1300, 1024, 24, 1000), 1);
  EXPECT_TRUE(Errors(camera).empty());
  EXPECT_EQ(Quorix_Width(camera), 1300);
  EXPECT_EQ(Quorix_Height(camera), 1000);
  // Null pointers are skipped.
  int32_t vertical_start = 0;
  EXPECT_EQ(Quorix_GetCaptureWindowEx(camera, nullptr, nullptr, nullptr, nullptr, &vertical_start,
                                      nullptr),
            1);
  EXPECT_EQ(vertical_start, 24);
  Quorix_Release(camera);
}

// This test has no fixture, so it uses no store and no emulator setup, and the handle was never
// opened. value stays 5, which shows the failing getter writes through none of its pointers.
TEST(CaptureWindowApi, UnknownHandlesReturnZero) {
  int32_t value = 5;
  const QuorixHandle unknown = 0x7654321;
  EXPECT_EQ(Quorix_SetCaptureWindow(unknown, 640, 480), 0);
  EXPECT_EQ(Quorix_SetCaptureWindowEx(unknown, 1360, 0, 640, 1024, 0, 480), 0);
  EXPECT_EQ(Quorix_GetCaptureWindowEx(unknown, &value, &value, &value, &value, &value, &value), 0);
  EXPECT_EQ(value, 5);
  EXPECT_EQ(Quorix_Width(unknown), 0);
  EXPECT_EQ(Quorix_Height(unknown), 0);
}

}  // namespace
