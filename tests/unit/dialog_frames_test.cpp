// The frames around the property dialogs, with scripted dialogs in place of windows: what each
// frame prepares, what it keeps after OK and restores after Cancel or a dialog that could not be
// made, and how capture is stopped or paused around the Camera dialog.
#include <gtest/gtest.h>

#include <functional>

#include "camera/capture_modes.h"
#include "camera/quorix.h"
#include "device/quorix_m41_sdk.h"
#include "emulator_fixture.h"
#include "settings/camera_dialog_values.h"
#include "settings/property_dialogs.h"

namespace quorix {
namespace {

// Does what a user would do in the open dialog, then ends with the scripted code.
class ScriptedDialogs final : public PropertyDialogs {
 public:
  // Each Show method passes its values to the matching script and returns the script's result as
  // the dialog's end: 1 for OK, 2 for Cancel, 0 for a dialog that could not be made. A script left
  // empty throws if it is called.
  std::function<int32_t(AnalogSettings&, AnalogSensor&)> analog;
  std::function<int32_t(FilterSettings&, const ImageDialogFlags&)> image;
  std::function<int32_t(int32_t camera_number)> camera;

  bool Available() const override { return true; }
  int32_t ShowAnalog(QuorixWindow, AnalogSettings& a, AnalogSensor& s, OpenDialogs&) override {
    return analog(a, s);
  }
  int32_t ShowImage(QuorixWindow, FilterSettings& f, const ImageDialogFlags& flags,
                    OpenDialogs&) override {
    return image(f, flags);
  }
  int32_t ShowCamera(QuorixWindow, int32_t number) override { return camera(number); }
};

class DialogFrames : public test::EmulatedCameraTest {
 protected:
  void SetUp() override {
    EmulatedCameraTest::SetUp();
    ASSERT_EQ(camera_.Initialize(nullptr), 1);
    camera_.UsePropertyDialogs(dialogs_);
    camera_.color_mode = 0;
    camera_.clock = 0;
    camera_.wait_time_ms = 0;
    ASSERT_EQ(camera_.SetPreviewWindow(nullptr, 0, 0, 0, 0), 1);
    // Reads errors until GetLastError gives 0, so errors left over from setup do not reach the
    // tests' own GetLastError checks.
    while (camera_.GetLastError() != 0) {
    }
  }
  void TearDown() override { camera_.StopPreview(); }

  CQuorix camera_;
  ScriptedDialogs dialogs_;
};

TEST_F(DialogFrames, AnalogKeepsChangesAfterOkAndPutsTheSensorBackOtherwise) {
  // Each pass sets the sensor and settings again first, because an OK pass leaves the dialog's
  // values in place.
  for (const int32_t end : {1, 2, 0}) {
    SCOPED_TRACE(end);
    camera_.ApplyGlobalGain(300);
    camera_.ApplyExposureLines(200);
    camera_.SetMirrorV(1);
    camera_.analog.auto_iris = 0;
    camera_.filter.bayer_mode = 1;
    // The script changes the sensor directly, so the device already shows 700 and 500 while the
    // dialog is open; it also changes a filter field outside the analog record.
    dialogs_.analog = [&](AnalogSettings& analog, AnalogSensor& sensor) {
      // The dialog starts from the sensor, with the colour gains at 0.
      EXPECT_EQ(analog.global_gain, 300);
      EXPECT_EQ(analog.color_gain_r, 0);
      EXPECT_EQ(analog.mirror_v, 1);
      sensor.ApplyGain(700);
      sensor.ApplyExposure(500);
      sensor.ApplyMirrorV(0);
      analog.auto_iris = 2;
      camera_.filter.bayer_mode = 3;
      EXPECT_EQ(camera_.device()->GetGain(), 700);
      EXPECT_EQ(camera_.device()->GetExposure(), 500);
      return end;
    };
    EXPECT_EQ(camera_.SetAnalogDlg(nullptr), end == 0 ? 0 : 1);
    // End 0 fails with QUORIX_ERR_WINDOW, while Cancel still returns 1 with no error.
    EXPECT_EQ(camera_.GetLastError(), end == 0 ? QUORIX_ERR_WINDOW : 0);
    const bool kept = end == 1;
    EXPECT_EQ(camera_.device()->GetGain(), kept ? 700 : 300);
    EXPECT_EQ(camera_.device()->GetExposure(), kept ? 500 : 200);
    EXPECT_EQ(camera_.device()->GetMirrorV(), kept ? 0 : 1);
    EXPECT_EQ(camera_.analog.global_gain, kept ? 700 : 300);
    EXPECT_EQ(camera_.analog.auto_iris, kept ? 2 : 0);
    // Even the filter's bayer_mode, changed from inside the dialog, is put back unless the end is
    // OK.
    EXPECT_EQ(camera_.filter.bayer_mode, kept ? 3 : 1);
  }
}

TEST_F(DialogFrames, ImageRestoresTheWholeRecordUnlessOk) {
  for (const int32_t end : {1, 2, 0}) {
    SCOPED_TRACE(end);
    camera_.filter.gamma = 120;
    camera_.filter.bayer_gain_red = 100;
    SetContinuousWhiteBalance(camera_.filter, false);
    camera_.filter.gray_gain_auto_request = 0;
    dialogs_.image = [&](FilterSettings& filter, const ImageDialogFlags& flags) {
      EXPECT_TRUE(flags.gray_page);  // colour mode 0
      filter.gamma = 80;
      RequestWhiteBalanceOnce(filter);
      filter.bayer_gain_red = 150;  // as a measurement would leave it
      ToggleGrayGainEveryFrame(filter);
      return end;
    };
    EXPECT_EQ(camera_.SetImageDlg(nullptr), end == 0 ? 0 : 1);
    const bool kept = end == 1;
    EXPECT_EQ(camera_.filter.gamma, kept ? 80 : 120);
    EXPECT_EQ(camera_.filter.bayer_gain_red, kept ? 150 : 100);
    // A one-time white balance request leaves both automatic flags set, and the toggle turns the
    // every-frame gray request on (-1); all of this is undone unless the end is OK.
    EXPECT_EQ(camera_.filter.bayer_gain_auto, kept ? 1 : 0);
    EXPECT_EQ(camera_.filter.bayer_gain_auto_once, kept ? 1 : 0);
    EXPECT_EQ(camera_.filter.gray_gain_auto_request, kept ? -1 : 0);
  }
  // From colour mode 2 on, the dialog gets the colour controls and no gray page.
  camera_.color_mode = 2;
  dialogs_.image = [](FilterSettings&, const ImageDialogFlags& flags) {
    EXPECT_FALSE(flags.gray_page);
    EXPECT_TRUE(flags.color_controls);
    return 1;
  };
  EXPECT_EQ(camera_.SetImageDlg(nullptr), 1);
}

TEST_F(DialogFrames, CameraDialogStopsContinuousCaptureAndStartsItAgain) {
  for (const int32_t end : {1, 2, 0}) {
    SCOPED_TRACE(end);
    // Preview runs continuous capture; the frame sets it to idle while the dialog is open and
    // starts it again after every end, even a dialog that could not be made.
    ASSERT_EQ(camera_.StartPreview(), 1);
    dialogs_.camera = [&](int32_t number) {
      EXPECT_EQ(number, 0);
      EXPECT_EQ(camera_.capture_mode, kCaptureIdle);
      return end;
    };
    EXPECT_EQ(camera_.SetCameraDlg(nullptr), end == 0 ? 0 : 1);
    EXPECT_EQ(camera_.capture_mode, kCaptureContinuous);
    // Stopped on each pass, so the next StartPreview starts from a stopped camera.
    ASSERT_EQ(camera_.StopPreview(), 1);
  }
}

TEST_F(DialogFrames, CameraDialogPausesTriggerCaptureAndOkLoadsTheStoredFormat) {
  // Trigger capture is not stopped: it stays in trigger mode with run_flag 2 while the dialog is
  // open, and run_flag is back to 1 afterwards.
  ASSERT_EQ(camera_.Trigger(nullptr, nullptr, 0, 0), 1);
  dialogs_.camera = [&](int32_t) {
    EXPECT_EQ(camera_.capture_mode, kCaptureTrigger);
    EXPECT_EQ(camera_.run_flag(), 2);
    return 2;
  };
  EXPECT_EQ(camera_.SetCameraDlg(nullptr), 1);
  EXPECT_EQ(camera_.run_flag(), 1);
  ASSERT_EQ(camera_.StopPreview(), 1);

  // OK: the camera takes the format the dialog stored.
  CameraFormat format;
  // Starts from what is stored for camera 0 and changes two fields, which the script then stores
  // as the dialog would.
  ReadCameraFormat(0, format);
  format.color_mode = 4;
  format.wait_time_ms = 33;
  dialogs_.camera = [&](int32_t number) {
    WriteCameraFormat(number, format);
    return 1;
  };
  EXPECT_EQ(camera_.SetCameraDlg(nullptr), 1);
  EXPECT_EQ(camera_.color_mode, 4);
  EXPECT_EQ(camera_.wait_time_ms, 33);
  // Cancel leaves the camera as it is, whatever is stored.
  format.color_mode = 1;
  dialogs_.camera = [&](int32_t number) {
    WriteCameraFormat(number, format);
    return 2;
  };
  EXPECT_EQ(camera_.SetCameraDlg(nullptr), 1);
  EXPECT_EQ(camera_.color_mode, 4);
}

TEST(DialogFramesWithoutDevice, NoDialogOpens) {
  CQuorix camera;           // never initialised: no device object
  ScriptedDialogs dialogs;  // any call would fail: its scripts are empty
  camera.UsePropertyDialogs(dialogs);
  for (auto show : {&CQuorix::SetImageDlg, &CQuorix::SetAnalogDlg, &CQuorix::SetCameraDlg}) {
    // Each entry point fails with QUORIX_ERR_NOT_READY before any script is reached.
    EXPECT_EQ((camera.*show)(nullptr), 0);
    EXPECT_EQ(camera.GetLastError(), QUORIX_ERR_NOT_READY);
  }
}

}  // namespace
}  // namespace quorix
