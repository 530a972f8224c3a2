// The three property dialogs as a user meets them: each is opened through the C API on a thread of
// its own and driven from the test's thread by control ids, while the emulated camera shows what
// reached the sensor and the settings store what was written.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "QuorixEmu.h"
#include "QuorixSdk.h"
#include "dialog_driver.h"
#include "message_window.h"
#include "scratch_settings.h"
#include "settings/dialog_ids.h"

namespace quorix::test {
namespace {

constexpr int32_t kFullWidth = 1360;
constexpr int32_t kFullHeight = 1024;

int32_t SensorGain(int32_t instance = 0) {
  return QuorixEmu_ReadSensorRegister(instance, 6) | QuorixEmu_ReadSensorRegister(instance, 7) << 6;
}
int32_t SensorExposure() {
  return QuorixEmu_ReadSensorRegister(0, 158) | QuorixEmu_ReadSensorRegister(0, 159) << 6;
}

bool Japanese() {
  return GetSystemDefaultLangID() == 1041;
}

std::wstring Number(int32_t value) {
  return std::to_wstring(value);
}

class DialogTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(QuorixEmu_Configure(1), 1);
    ASSERT_EQ(QuorixEmu_SetSpeed(20.0), 1);
    camera_ = Quorix_Initialize(nullptr);
    ASSERT_NE(camera_, 0);
    Quorix_SetWaitTime(camera_, 0);
    Quorix_SetHalfClock(camera_, 0);  // 24 MHz
    // A small preview window beside the dialogs rather than one of the sensor's size over them.
    Quorix_SetPreviewWindow(camera_, nullptr, 0, 0, 160, 120);
    while (Quorix_GetLastError(camera_) != 0) {
    }
  }
  void TearDown() override {
    Quorix_StopPreview(camera_);
    Quorix_Release(camera_);
  }

  void StartContinuousCapture() {
    ASSERT_EQ(Quorix_CallBackPreview(camera_, frames_.handle(), nullptr, 0, 1), 1);
    ASSERT_TRUE(WaitFrames(1));
  }

  bool WaitFrames(int32_t count) {
    for (int32_t i = 0; i < count;) {
      const auto message = frames_.Next(20000);
      if (!message) return false;
      if (message->message == QUORIX_MSG_FRAME && message->wparam != 0) ++i;
    }
    return true;
  }
  void DrainFrames() {
    while (frames_.Next(0)) {
    }
  }

  ScratchSettings store_;
  QuorixHandle camera_ = 0;
  MessageWindow frames_;
};

// ---- Analog dialog ----

using AnalogDialog = DialogTest;

TEST_F(AnalogDialog, ChangesReachTheSensorAtOnceAndCancelPutsThemBack) {
  Quorix_SetGlobalGain(camera_, 300);
  Quorix_SetExposureTime(camera_, 200);
  Quorix_SetMirrorV(camera_, 1);
  DialogRun run(Quorix_SetAnalogDlg, camera_);
  ASSERT_NE(run.Window(), nullptr);
  HWND page = run.Page(IDC_GAIN_EDIT);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(Text(page, IDC_GAIN_EDIT), L"300");
  EXPECT_TRUE(Checked(page, IDC_MIRROR_V));

  Type(page, IDC_GAIN_EDIT, L"700");
  EXPECT_EQ(TrackbarPosition(page, IDC_GAIN_BAR), 700);
  EXPECT_EQ(SensorGain(), 700);
  EXPECT_EQ(Quorix_GetGlobalGain(camera_, nullptr), 700);

  Slide(page, IDC_EXPOSURE_BAR, 500);
  EXPECT_EQ(Text(page, IDC_EXPOSURE_EDIT), L"500");
  EXPECT_EQ(SensorExposure(), 500);

  Click(page, IDC_MIRROR_V);
  EXPECT_EQ(Quorix_GetMirrorV(camera_), 0);

  // The colour gains of this sensor cannot be used.
  for (int32_t id : {IDC_COLOR_G1_BAR, IDC_COLOR_G1_EDIT, IDC_COLOR_R_EDIT, IDC_COLOR_B_EDIT,
                     IDC_COLOR_G2_EDIT, IDC_COLOR_G2_SPIN}) {
    EXPECT_FALSE(Enabled(page, id)) << id;
  }
  for (int32_t id : {IDC_COLOR_G1_EDIT, IDC_COLOR_R_EDIT, IDC_COLOR_B_EDIT, IDC_COLOR_G2_EDIT}) {
    EXPECT_EQ(Text(page, id), L"0") << id;
  }

  Click(run.Window(), IDCANCEL);
  EXPECT_EQ(run.Result(), 1);
  EXPECT_EQ(SensorGain(), 300);
  EXPECT_EQ(SensorExposure(), 200);
  EXPECT_EQ(Quorix_GetGlobalGain(camera_, nullptr), 300);
  EXPECT_EQ(Quorix_GetMirrorV(camera_), 1);
}

TEST_F(AnalogDialog, ExposureTimeDefaultAndAutoIrisBoxes) {
  Quorix_SetExposureTime(camera_, 64);
  Quorix_SetMirrorH(camera_, 1);
  ASSERT_NE(Quorix_GetRealExposureTime(camera_, nullptr), 0);
  DialogRun run(Quorix_SetAnalogDlg, camera_);
  ASSERT_NE(run.Window(), nullptr);
  HWND page = run.Page(IDC_GAIN_EDIT);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(Text(page, IDC_EXPOSURE_TIME), L"=75.06ms");

  Type(page, IDC_GAIN_EDIT, L"900");
  Type(page, IDC_EXPOSURE_EDIT, L"1070");
  EXPECT_EQ(Text(page, IDC_EXPOSURE_TIME), L"=0.03ms");
  Click(run.Window(), IDC_DEFAULT);
  EXPECT_EQ(Text(page, IDC_GAIN_EDIT), L"512");
  EXPECT_EQ(Text(page, IDC_EXPOSURE_EDIT), L"64");
  EXPECT_EQ(TrackbarPosition(page, IDC_EXPOSURE_BAR), 64);
  EXPECT_EQ(SensorGain(), 512);
  EXPECT_TRUE(Checked(page, IDC_MIRROR_H));

  int32_t valid = 0;
  Click(page, IDC_AUTO_IRIS_EXPOSURE);
  EXPECT_EQ(Quorix_GetAutoIris(camera_, &valid), 1);
  Click(page, IDC_AUTO_IRIS_GAIN);
  EXPECT_FALSE(Checked(page, IDC_AUTO_IRIS_EXPOSURE));
  EXPECT_EQ(Quorix_GetAutoIris(camera_, &valid), 2);
  Click(page, IDC_AUTO_IRIS_GAIN);
  EXPECT_EQ(Quorix_GetAutoIris(camera_, &valid), 0);
  Click(page, IDC_AUTO_IRIS_EXPOSURE);

  Click(run.Window(), IDOK);
  EXPECT_EQ(run.Result(), 1);
  EXPECT_EQ(Quorix_GetGlobalGain(camera_, nullptr), 512);
  EXPECT_EQ(Quorix_GetAutoIris(camera_, &valid), 1);
  EXPECT_EQ(Quorix_GetMirrorH(camera_), 1);
}

TEST_F(AnalogDialog, AutomaticExposureDuringCaptureMovesTheGainBox) {
  Quorix_SetColorMode(camera_, 8);
  Quorix_SetGlobalGain(camera_, 40);  // a dark picture: the gain goes up
  int32_t valid = 0;
  DialogRun run(Quorix_SetAnalogDlg, camera_);
  ASSERT_NE(run.Window(), nullptr);
  HWND page = run.Page(IDC_GAIN_EDIT);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(Text(page, IDC_GAIN_EDIT), L"40");
  Click(page, IDC_AUTO_IRIS_GAIN);
  ASSERT_EQ(Quorix_GetAutoIris(camera_, &valid), 2);
  StartContinuousCapture();
  EXPECT_TRUE(Eventually([&] {
    const std::wstring shown = Text(page, IDC_GAIN_EDIT);
    return shown != L"40" && TrackbarPosition(page, IDC_GAIN_BAR) == _wtoi(shown.c_str());
  })) << "gain box "
      << Text(page, IDC_GAIN_EDIT).size();
  // Stopping capture while the dialog is open waits for the capture thread, which never waits
  // for the dialog.
  EXPECT_EQ(Quorix_StopPreview(camera_), 1);
  EXPECT_TRUE(Eventually(
      [&] { return Text(page, IDC_GAIN_EDIT) == Number(Quorix_GetGlobalGain(camera_, nullptr)); }));
  Click(run.Window(), IDCANCEL);
  EXPECT_EQ(run.Result(), 1);
  EXPECT_EQ(SensorGain(), 40);
  EXPECT_EQ(Quorix_GetAutoIris(camera_, &valid), 0);
}

// ---- Image dialog ----

using ImageDialog = DialogTest;

double MeanOfSnapshot(QuorixHandle camera) {
  std::vector<uint8_t> image(static_cast<size_t>(kFullWidth) * 3 * kFullHeight);
  if (Quorix_SnapShot(camera, image.data(), static_cast<int32_t>(image.size()), 1) != 1) return -1;
  double sum = 0;
  for (uint8_t v : image) sum += v;
  return sum / static_cast<double>(image.size());
}

TEST_F(ImageDialog, ColourModeHasOnePageWithEveryControl) {
  Quorix_SetColorMode(camera_, 24);
  Quorix_SetGrayGainR(camera_, 50);
  const double before = MeanOfSnapshot(camera_);
  DialogRun run(Quorix_SetImageDlg, camera_);
  ASSERT_NE(run.Window(), nullptr);
  EXPECT_EQ(TabCount(run.Window()), 1);
  EXPECT_EQ(run.Page(IDC_GRAY_ROW_BASE), nullptr);
  HWND page = run.Page(IDC_BRIGHTNESS_EDIT);
  ASSERT_NE(page, nullptr);
  for (int32_t id :
       {IDC_HUE_BAR, IDC_SATURATION_EDIT, IDC_RED_GAIN_EDIT, IDC_GREEN_GAIN_BAR, IDC_BLUE_GAIN_SPIN,
        IDC_AUTO_ONCE, IDC_AUTO_ALL_FRAMES, IDC_BAYER_MODE_0, IDC_BAYER_MODE_3}) {
    EXPECT_TRUE(Enabled(page, id)) << id;
  }
  EXPECT_TRUE(Checked(page, IDC_BAYER_MODE_2));

  Slide(page, IDC_BRIGHTNESS_BAR, -100);
  EXPECT_EQ(Text(page, IDC_BRIGHTNESS_EDIT), L"-100");
  int32_t valid = 0;
  EXPECT_EQ(Quorix_GetBrightness(camera_, &valid), -100);
  EXPECT_LT(MeanOfSnapshot(camera_), before * 0.8);  // the next frame is darker

  Click(page, IDC_BAYER_MODE_0);
  EXPECT_EQ(Quorix_GetBayerMode(camera_, &valid), 0);
  Click(run.Window(), IDC_DEFAULT);
  EXPECT_EQ(Text(page, IDC_BRIGHTNESS_EDIT), L"0");
  EXPECT_EQ(TrackbarPosition(page, IDC_BRIGHTNESS_BAR), 0);
  EXPECT_TRUE(Checked(page, IDC_BAYER_MODE_2));
  EXPECT_EQ(Quorix_GetGrayGainR(camera_, &valid), 50);  // no Gray Filter page: untouched
  Type(page, IDC_GAMMA_EDIT, L"150");
  Click(run.Window(), IDOK);
  EXPECT_EQ(run.Result(), 1);
  EXPECT_EQ(Quorix_GetGamma(camera_, &valid), 150);
  EXPECT_EQ(Quorix_GetBrightness(camera_, &valid), 0);
}

TEST_F(ImageDialog, MonochromeHasTheGrayFilterPage) {
  Quorix_SetColorMode(camera_, 8);
  Quorix_SetGrayGainR(camera_, 50);
  DialogRun run(Quorix_SetImageDlg, camera_);
  HWND frame = run.Window();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(TabCount(frame), 2);
  HWND image = run.Page(IDC_BRIGHTNESS_EDIT);
  HWND gray = run.Page(IDC_GRAY_ROW_BASE);
  ASSERT_NE(image, nullptr);
  ASSERT_NE(gray, nullptr);
  EXPECT_TRUE(Visible(image));
  EXPECT_FALSE(Visible(gray));
  for (int32_t id :
       {IDC_HUE_BAR, IDC_SATURATION_EDIT, IDC_RED_GAIN_EDIT, IDC_GREEN_GAIN_BAR, IDC_BLUE_GAIN_SPIN,
        IDC_AUTO_ONCE, IDC_AUTO_ALL_FRAMES, IDC_BAYER_MODE_0, IDC_BAYER_MODE_3}) {
    EXPECT_FALSE(Enabled(image, id)) << id;
  }
  EXPECT_TRUE(Enabled(image, IDC_BRIGHTNESS_EDIT));
  EXPECT_TRUE(Enabled(image, IDC_GAMMA_BAR));

  SelectTab(frame, 1);
  EXPECT_FALSE(Visible(image));
  EXPECT_TRUE(Visible(gray));
  EXPECT_EQ(Text(gray, IDC_GRAY_ROW_BASE + 1), L"50");
  Click(gray, IDC_AUTO_ALL_FRAMES);
  EXPECT_EQ(Quorix_GetFilterValue(camera_, 28, nullptr), -1);
  Click(gray, IDC_AUTO_ALL_FRAMES);
  EXPECT_EQ(Quorix_GetFilterValue(camera_, 28, nullptr), 0);
  Click(gray, IDC_GRAY_MODE_2);
  int32_t valid = 0;
  EXPECT_EQ(Quorix_GetGrayMode(camera_, &valid), 2);
  Slide(gray, IDC_GRAY_ROW_BASE + 3 * 4, 300);  // offset red
  EXPECT_EQ(Quorix_GetGrayOffsetR(camera_, &valid), 300);

  Click(frame, IDC_DEFAULT);
  EXPECT_EQ(Text(gray, IDC_GRAY_ROW_BASE + 1), L"128");
  EXPECT_EQ(Text(gray, IDC_GRAY_ROW_BASE + 3 * 4 + 1), L"0");
  EXPECT_EQ(Quorix_GetGrayGainR(camera_, &valid), 128);
  EXPECT_EQ(Quorix_GetGrayMode(camera_, &valid), 2);  // Default keeps the gray mode

  Click(frame, IDCANCEL);
  EXPECT_EQ(run.Result(), 1);
  EXPECT_EQ(Quorix_GetGrayGainR(camera_, &valid), 50);
  EXPECT_EQ(Quorix_GetGrayMode(camera_, &valid), 0);
}

TEST_F(ImageDialog, OnceMeasuresWhiteBalanceDuringCaptureAndCancelRestoresEverything) {
  const QuorixEmuScene cast{0, 1500, 700, 0, 0};
  ASSERT_EQ(QuorixEmu_SetScene(0, &cast), 1);
  Quorix_SetColorMode(camera_, 24);
  Quorix_SetGamma(camera_, 120);
  int32_t valid = 0;
  StartContinuousCapture();
  DialogRun run(Quorix_SetImageDlg, camera_);
  ASSERT_NE(run.Window(), nullptr);
  HWND page = run.Page(IDC_BRIGHTNESS_EDIT);
  ASSERT_NE(page, nullptr);
  Type(page, IDC_GAMMA_EDIT, L"80");
  EXPECT_EQ(Quorix_GetGamma(camera_, &valid), 80);
  Click(page, IDC_AUTO_ONCE);
  ASSERT_TRUE(Eventually([&] {
    return Quorix_GetBayerGainAuto(camera_, &valid) == 0 &&
           Quorix_GetBayerGainRed(camera_, &valid) != 100;
  }));
  const int32_t red = Quorix_GetBayerGainRed(camera_, &valid);
  const int32_t green = Quorix_GetBayerGainGreen(camera_, &valid);
  const int32_t blue = Quorix_GetBayerGainBlue(camera_, &valid);
  EXPECT_LT(red, blue);  // the red cast is taken out
  EXPECT_TRUE(Eventually([&] {
    return Text(page, IDC_RED_GAIN_EDIT) == Number(red) &&
           Text(page, IDC_GREEN_GAIN_EDIT) == Number(green) &&
           Text(page, IDC_BLUE_GAIN_EDIT) == Number(blue) &&
           TrackbarPosition(page, IDC_RED_GAIN_BAR) == red;
  }));
  Click(run.Window(), IDCANCEL);
  EXPECT_EQ(run.Result(), 1);
  EXPECT_EQ(Quorix_GetGamma(camera_, &valid), 120);
  EXPECT_EQ(Quorix_GetBayerGainRed(camera_, &valid), 100);
  EXPECT_EQ(Quorix_GetBayerGainGreen(camera_, &valid), 100);
  EXPECT_EQ(Quorix_GetBayerGainBlue(camera_, &valid), 100);
  EXPECT_EQ(Quorix_GetBayerGainAuto(camera_, &valid), 0);
}

// ---- Camera dialog ----

using CameraDialog = DialogTest;

void StoreSize(ScratchSettings& store, int32_t index, int32_t width, int32_t height) {
  const std::string key = "Camera_00\\Size_0" + std::to_string(index);
  const char* names[] = {"TH", "TV", "EH", "EV", "EHS", "EVS", "Buf"};
  const int32_t values[] = {kFullWidth, kFullHeight, width, height, 16, 8, 4};
  for (int i = 0; i < 7; ++i) store.Write(key, names[i], values[i]);
}

TEST_F(CameraDialog, ShowsTheStoredSizesApplyWritesAndOkLoads) {
  StoreSize(store_, 0, kFullWidth, kFullHeight);
  StoreSize(store_, 1, 640, 480);
  store_.Write("Camera_00", "Size", 1);
  store_.Write("Camera_00", "Color", 2);
  Quorix_SetColorMode(camera_, 24);
  {
    DialogRun run(Quorix_SetCameraDlg, camera_);
    HWND dialog = run.Window();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(ListCount(dialog, IDC_SIZE_LIST), 3);
    EXPECT_EQ(ListSelection(dialog, IDC_SIZE_LIST), 1);
    EXPECT_EQ(ListEntry(dialog, IDC_SIZE_LIST, 1), L"640 x 480");
    EXPECT_EQ(Text(dialog, IDC_H_EFFECTIVE), L"640");
    EXPECT_EQ(Text(dialog, IDC_V_EFFECTIVE), L"480");
    EXPECT_EQ(Text(dialog, IDC_H_START), L"16");
    EXPECT_FALSE(Enabled(dialog, IDC_APPLY));
    EXPECT_FALSE(Enabled(dialog, IDC_SIZE_LIST));
    EXPECT_FALSE(Enabled(dialog, IDC_SUB_SAMPLE_LIST));

    Choose(dialog, IDC_COLOR_LIST, 4);
    EXPECT_TRUE(Enabled(dialog, IDC_APPLY));
    Click(dialog, IDC_APPLY);
    EXPECT_EQ(store_.Read("Camera_00", "Color"), 4);
    EXPECT_FALSE(Enabled(dialog, IDC_APPLY));
    Click(dialog, IDCANCEL);
    EXPECT_EQ(run.Result(), 1);
  }
  EXPECT_EQ(store_.Read("Camera_00", "Color"), 4);
  EXPECT_EQ(Quorix_GetColorMode(camera_), 24);  // the camera keeps its mode after Cancel

  {
    DialogRun run(Quorix_SetCameraDlg, camera_);
    HWND dialog = run.Window();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(ListSelection(dialog, IDC_COLOR_LIST), 4);
    Choose(dialog, IDC_COLOR_LIST, 0);
    Choose(dialog, IDC_CLOCK_LIST, 1);
    Type(dialog, IDC_WAIT_TIME, L"7");
    Click(dialog, IDOK);
    EXPECT_EQ(run.Result(), 1);
  }
  EXPECT_EQ(Quorix_GetColorMode(camera_), 8);
  EXPECT_EQ(Quorix_GetWaitTime(camera_), 7);
  EXPECT_EQ(store_.Read("Camera_00", "Clock"), 1);
  EXPECT_EQ(Quorix_Width(camera_), 640);
  EXPECT_EQ(Quorix_Height(camera_), 480);
}

TEST_F(CameraDialog, ContinuousCaptureStopsWhileOpenAndRunsAgainAfterwards) {
  Quorix_SetColorMode(camera_, 8);
  std::vector<uint8_t> frame(static_cast<size_t>(kFullWidth) * kFullHeight * 3);
  for (int32_t button : {IDCANCEL, IDOK}) {
    SCOPED_TRACE(button);
    StartContinuousCapture();
    DialogRun run(Quorix_SetCameraDlg, camera_);
    ASSERT_NE(run.Window(), nullptr);
    // A snapshot is refused while continuous capture runs: this one shows it was stopped.
    EXPECT_EQ(Quorix_SnapShot(camera_, frame.data(), static_cast<int32_t>(frame.size()), 1), 1);
    Click(run.Window(), button);
    EXPECT_EQ(run.Result(), 1);
    DrainFrames();
    EXPECT_TRUE(WaitFrames(2));
    EXPECT_EQ(Quorix_StopPreview(camera_), 1);
  }
}

TEST_F(CameraDialog, TriggerCapturePausesWhileOpen) {
  Quorix_SetColorMode(camera_, 8);
  ASSERT_EQ(Quorix_Trigger(camera_, frames_.handle(), nullptr, 0, 1), 1);
  ASSERT_EQ(QuorixEmu_Trigger(0), 1);
  ASSERT_TRUE(WaitFrames(1));
  {
    DialogRun run(Quorix_SetCameraDlg, camera_);
    ASSERT_NE(run.Window(), nullptr);
    DrainFrames();
    ASSERT_EQ(QuorixEmu_Trigger(0), 1);
    EXPECT_FALSE(frames_.Next(300).has_value());  // paused: the triggered frame is not delivered
    Click(run.Window(), IDCANCEL);
    EXPECT_EQ(run.Result(), 1);
  }
  ASSERT_EQ(QuorixEmu_Trigger(0), 1);
  EXPECT_TRUE(WaitFrames(1));
}

// ---- every dialog ----

TEST_F(DialogTest, ADialogThatCannotBeMadeReturnsZeroWithErrorFour) {
  auto* not_a_window = reinterpret_cast<QuorixWindow>(static_cast<uintptr_t>(0x7ffe1230));
  for (DialogExport show : {Quorix_SetImageDlg, Quorix_SetAnalogDlg, Quorix_SetCameraDlg}) {
    EXPECT_EQ(show(camera_, not_a_window), 0);
    EXPECT_EQ(Quorix_GetLastError(camera_), QUORIX_ERR_WINDOW);
  }
}

TEST_F(DialogTest, TextsFollowTheSystemLanguage) {
  DialogRun camera_run(Quorix_SetCameraDlg, camera_);
  HWND dialog = camera_run.Window();
  ASSERT_NE(dialog, nullptr);
  wchar_t caption[64] = {};
  GetWindowTextW(dialog, caption, 64);
  const int32_t clocks = ListCount(dialog, IDC_CLOCK_LIST);
  ASSERT_EQ(clocks, 3);
  ASSERT_EQ(ListCount(dialog, IDC_COLOR_LIST), 6);
  if (Japanese()) {
    EXPECT_STREQ(caption, L"プロパティ");
    EXPECT_EQ(ListEntry(dialog, IDC_COLOR_LIST, 0), L"白黒 8bit");
    EXPECT_EQ(ListEntry(dialog, IDC_COLOR_LIST, 1), L"白黒 10bit ※");
    EXPECT_EQ(ListEntry(dialog, IDC_COLOR_LIST, 2), L"カラー 24bit");
    EXPECT_EQ(ListEntry(dialog, IDC_COLOR_LIST, 5), L"カラー 64bit ※");
    EXPECT_EQ(ListEntry(dialog, IDC_CLOCK_LIST, 2), L"高速(40MHz)");
    EXPECT_EQ(Text(dialog, IDCANCEL), L"キャンセル");
  } else {
    EXPECT_STREQ(caption, L"Property");
    EXPECT_EQ(ListEntry(dialog, IDC_COLOR_LIST, 0), L"Monochrome 8bit");
    EXPECT_EQ(ListEntry(dialog, IDC_COLOR_LIST, 1), L"Monochrome 10bit *");
    EXPECT_EQ(ListEntry(dialog, IDC_COLOR_LIST, 5), L"Color 64bit *");
    EXPECT_EQ(ListEntry(dialog, IDC_CLOCK_LIST, 2), L"High(40MHz)");
    EXPECT_EQ(Text(dialog, IDCANCEL), L"Cancel");
  }
  Click(dialog, IDCANCEL);
  EXPECT_EQ(camera_run.Result(), 1);

  DialogRun analog_run(Quorix_SetAnalogDlg, camera_);
  ASSERT_NE(analog_run.Window(), nullptr);
  EXPECT_EQ(Text(analog_run.Window(), IDC_DEFAULT), Japanese() ? L"規定値(&D)" : L"Default(&D)");
  // The page carries English labels in both languages.
  ASSERT_NE(analog_run.Page(IDC_MIRROR_V), nullptr);
  EXPECT_EQ(Text(analog_run.Page(IDC_MIRROR_V), IDC_MIRROR_V), L"Mirror V");
  Click(analog_run.Window(), IDCANCEL);
  EXPECT_EQ(analog_run.Result(), 1);
}

// Two modal dialogs opening at once on two threads: each changes only its own camera.
TEST(TwoCameras, ImageDialogsOnTwoThreadsEachChangeTheirOwnCamera) {
  ScratchSettings store;
  ASSERT_EQ(QuorixEmu_Configure(2), 1);
  const QuorixHandle first = Quorix_Initialize(nullptr);
  const QuorixHandle second = Quorix_Initialize(nullptr);
  ASSERT_NE(first, 0);
  ASSERT_NE(second, 0);
  ASSERT_EQ(Quorix_SetDeviceNumber(second, 1), 1);
  Quorix_SetColorMode(first, 24);
  Quorix_SetColorMode(second, 24);
  {
    DialogRun a(Quorix_SetImageDlg, first);
    DialogRun b(Quorix_SetImageDlg, second);
    ASSERT_NE(a.Window(), nullptr);
    ASSERT_NE(b.Window(), nullptr);
    HWND page_a = a.Page(IDC_BRIGHTNESS_EDIT);
    HWND page_b = b.Page(IDC_BRIGHTNESS_EDIT);
    ASSERT_NE(page_a, nullptr);
    ASSERT_NE(page_b, nullptr);
    Type(page_a, IDC_BRIGHTNESS_EDIT, L"40");
    Type(page_b, IDC_BRIGHTNESS_EDIT, L"90");
    Slide(page_b, IDC_CONTRAST_BAR, -20);
    Slide(page_a, IDC_HUE_BAR, 45);
    Click(a.Window(), IDOK);
    Click(b.Window(), IDOK);
    EXPECT_EQ(a.Result(), 1);
    EXPECT_EQ(b.Result(), 1);
  }
  int32_t valid = 0;
  EXPECT_EQ(Quorix_GetBrightness(first, &valid), 40);
  EXPECT_EQ(Quorix_GetBrightness(second, &valid), 90);
  EXPECT_EQ(Quorix_GetContrast(first, &valid), 0);
  EXPECT_EQ(Quorix_GetContrast(second, &valid), -20);
  EXPECT_EQ(Quorix_GetHue(first, &valid), 45);
  EXPECT_EQ(Quorix_GetHue(second, &valid), 0);
  Quorix_Release(first);
  Quorix_Release(second);
}

// Keeps a picture of every page in the system's language when QUORIX_SCREENSHOT_DIR names a
// folder (the test command sets it; the pictures are looked at, not compared).
TEST_F(DialogTest, ScreenshotOfEveryPage) {
  const char* folder = std::getenv("QUORIX_SCREENSHOT_DIR");
  if (folder == nullptr || *folder == '\0') GTEST_SKIP() << "QUORIX_SCREENSHOT_DIR not set";
  const std::string prefix = std::string(folder) + "/dialog-" + (Japanese() ? "ja" : "en") + "-";
  Quorix_SetColorMode(camera_, 8);
  Quorix_GetRealExposureTime(camera_, nullptr);
  struct Shot {
    DialogExport show;
    const char* name;
  };
  for (const Shot& shot : {Shot{Quorix_SetCameraDlg, "camera"}, Shot{Quorix_SetAnalogDlg, "analog"},
                           Shot{Quorix_SetImageDlg, "image-filter"}}) {
    DialogRun run(shot.show, camera_);
    HWND window = run.Window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(SaveScreenshot(window, prefix + shot.name + ".bmp"));
    if (shot.show == Quorix_SetImageDlg) {
      SelectTab(window, 1);
      EXPECT_TRUE(SaveScreenshot(window, prefix + "gray-filter.bmp"));
    }
    Click(window, IDCANCEL);
    EXPECT_EQ(run.Result(), 1);
  }
}

}  // namespace
}  // namespace quorix::test
