// What the property dialogs show and change, without their windows: the exposure time text, the
// auto iris boxes, the controls a colour mode allows, Default, the automatic measurement buttons,
// and the Camera dialog's stored format.
#include <gtest/gtest.h>

#include "scratch_settings.h"
#include "settings/analog_dialog_values.h"
#include "settings/camera_dialog_values.h"
#include "settings/dialog_ids.h"
#include "settings/image_dialog_values.h"

namespace quorix {
namespace {

using test::ScratchSettings;

// Timing shared by the exposure text cases; the text is an equals sign, the time in milliseconds
// with two decimals, then "ms".
constexpr ExposureTiming k24MHz{1790, 613, 1.0 / 24000.0};

TEST(AnalogDialogValues, ExposureTimeText) {
  const struct {
    ExposureTiming timing;
    int32_t exposure;
    const char* text;
  } cases[] = {
      {k24MHz, 64, "=75.06ms"},
      {k24MHz, 1070, "=0.03ms"},  // only the fixed clocks
      {k24MHz, -5, "=0.03ms"},    // beyond the shutter, compared without sign
      {k24MHz, 2000, "=0.03ms"},
      {ExposureTiming{}, 64, "=0.00ms"},  // before the camera computed an exposure time
  };
  for (const auto& c : cases) EXPECT_EQ(ExposureTimeText(c.timing, c.exposure), c.text);
}

TEST(AnalogDialogValues, AutoIrisBoxesAndDefaults) {
  // The gain box selects auto iris 2 and the exposure box 1; unticking either box turns auto iris
  // off (0).
  EXPECT_EQ(AutoIrisAfterClick(IDC_AUTO_IRIS_GAIN, true), 2);
  EXPECT_EQ(AutoIrisAfterClick(IDC_AUTO_IRIS_EXPOSURE, true), 1);
  EXPECT_EQ(AutoIrisAfterClick(IDC_AUTO_IRIS_GAIN, false), 0);
  EXPECT_EQ(AutoIrisAfterClick(IDC_AUTO_IRIS_EXPOSURE, false), 0);

  AnalogSettings analog;
  analog.global_gain = 900;
  analog.color_gain_r = 7;
  analog.exposure = 500;
  analog.mirror_v = 1;
  analog.auto_iris = 2;
  // Default resets the gain to 512, the colour gain to 0 and the exposure to 64, and keeps
  // mirroring and auto iris as they were.
  ApplyAnalogDefaults(analog);
  EXPECT_EQ(analog.global_gain, 512);
  EXPECT_EQ(analog.color_gain_r, 0);
  EXPECT_EQ(analog.exposure, 64);
  EXPECT_EQ(analog.mirror_v, 1);
  EXPECT_EQ(analog.auto_iris, 2);

  // Tick steps are an eighth of the range; the colour gains cannot be used.
  EXPECT_EQ(kAnalogSliders[kAnalogGainSlider].controls.tick, 127);
  EXPECT_EQ(kAnalogSliders[kAnalogExposureSlider].controls.tick, 133);
  for (int i = 1; i <= 4; ++i) EXPECT_FALSE(kAnalogSliders[i].enabled);
}

TEST(ImageDialogValues, ColourModesDecideControlsAndPages) {
  // Modes 0 and 1 get the gray page; modes 2 to 5 get the colour controls, hue, saturation and all
  // three gains; brightness, contrast, sharpness and gamma are enabled in every mode.
  for (int32_t mode = 0; mode <= 5; ++mode) {
    const ImageDialogFlags flags = ImageDialogFlagsFor(mode);
    const bool colour = mode >= 2;
    EXPECT_EQ(flags.gray_page, !colour) << mode;
    EXPECT_EQ(flags.color_controls, colour) << mode;
    EXPECT_EQ(
        flags.hue && flags.saturation && flags.red_gain && flags.green_gain && flags.blue_gain,
        colour)
        << mode;
    EXPECT_TRUE(flags.brightness && flags.contrast && flags.sharpness && flags.gamma) << mode;
  }
}

TEST(ImageDialogValues, DefaultTouchesGrayValuesOnlyWithTheGrayPage) {
  for (const bool gray_page : {false, true}) {
    FilterSettings filter;
    filter.brightness = -100;
    filter.gamma = 50;
    filter.bayer_mode = 0;
    filter.gray_gain_r = 3;
    filter.gray_offset_b = 9;
    filter.gray_mode = 2;
    filter.bayer_gain_auto = 1;
    // Brightness, gamma and bayer_mode are reset either way, the gray gains and offsets only with
    // the gray page, and gray_mode and bayer_gain_auto not at all.
    ApplyImageDefaults(filter, gray_page);
    EXPECT_EQ(filter.brightness, 0);
    EXPECT_EQ(filter.gamma, 100);
    EXPECT_EQ(filter.bayer_mode, 2);
    EXPECT_EQ(filter.gray_gain_r, gray_page ? 128 : 3);
    EXPECT_EQ(filter.gray_offset_b, gray_page ? 0 : 9);
    EXPECT_EQ(filter.gray_mode, 2);
    EXPECT_EQ(filter.bayer_gain_auto, 1);
  }
}

TEST(ImageDialogValues, AutomaticMeasurementButtons) {
  FilterSettings filter;
  RequestWhiteBalanceOnce(filter);
  // A one-time white balance leaves the three flags summing to 3; turning continuous balance on
  // then clears the one-time pair.
  EXPECT_EQ(
      filter.bayer_gain_auto + filter.bayer_gain_auto_once + filter.bayer_gain_auto_once_armed, 3);
  SetContinuousWhiteBalance(filter, true);
  EXPECT_EQ(filter.bayer_gain_auto, 1);
  EXPECT_EQ(filter.bayer_gain_auto_once + filter.bayer_gain_auto_once_armed, 0);
  SetContinuousWhiteBalance(filter, false);
  EXPECT_EQ(filter.bayer_gain_auto, 0);

  // gray_gain_auto_request is -1 for every frame, 1 for a single measurement and 0 for off.
  ToggleGrayGainEveryFrame(filter);
  EXPECT_EQ(filter.gray_gain_auto_request, -1);
  ToggleGrayGainEveryFrame(filter);
  EXPECT_EQ(filter.gray_gain_auto_request, 0);
  RequestGrayGainOnce(filter);
  EXPECT_EQ(filter.gray_gain_auto_request, 1);
  ToggleGrayGainEveryFrame(filter);  // a pending request counts as on
  EXPECT_EQ(filter.gray_gain_auto_request, 0);
}

void StoreSize(ScratchSettings& store, const std::string& key, int32_t eh, int32_t ev) {
  // Writes the seven entries of one size record under key; only EH and EV differ between callers.
  const char* names[] = {"TH", "TV", "EH", "EV", "EHS", "EVS", "Buf"};
  const int32_t values[] = {1360, 1024, eh, ev, 8, 16, 4};
  for (int i = 0; i < 7; ++i) store.Write(key, names[i], values[i]);
}

TEST(CameraDialogValues, ReadsEditsAndWritesTheStoredFormat) {
  ScratchSettings store;
  CameraFormat format;
  EXPECT_EQ(ReadCameraFormat(0, format), 0);  // nothing stored: the defaults, "Custom" selected
  EXPECT_TRUE(format.sizes.empty());
  EXPECT_EQ(format.selected_size, 0);
  // With no record, both the total and the effective edits show the full 1360 x 1024, and the last
  // two edits are 0.
  EXPECT_EQ(SizeEditValues(ShownSize(format, 0)), (SizeEdits{1360, 1024, 1360, 1024, 0, 0}));

  StoreSize(store, "Camera_00\\Size_00", 1360, 1024);
  StoreSize(store, "Camera_00\\Size_01", 640, 480);
  store.Write("Camera_00", "Size", 1);
  store.Write("Camera_00", "Color", 4);
  store.Write("Camera_00", "Clock", 7);  // no such entry: the default stays
  store.Write("Camera_00", "WaitTime", 25);
  ASSERT_EQ(ReadCameraFormat(0, format), 1);
  ASSERT_EQ(format.sizes.size(), 2u);
  EXPECT_EQ(format.selected_size, 1);
  EXPECT_EQ(SizeEntryText(format.sizes[1]), "640 x 480");
  // The edits follow TH, TV, EH, EV, EHS, EVS in that order; Buf is not among them.
  EXPECT_EQ(SizeEditValues(ShownSize(format, 1)), (SizeEdits{1360, 1024, 640, 480, 8, 16}));
  EXPECT_EQ(format.color_mode, 4);
  EXPECT_EQ(format.clock, 2);
  EXPECT_EQ(format.wait_time_ms, 25);

  // Custom: a new record from the edits, selected; then an edit of the selected record.
  format.selected_size = 2;
  // From "Custom" the edits become a new third record with 4 buffers, which is then selected; the
  // next call edits that record in place, so there are still three.
  ASSERT_TRUE(StoreEditedSize(format, {1000, 800, 320, 240, 4, 2}));
  EXPECT_EQ(format.selected_size, 2);
  EXPECT_EQ(format.sizes[2].buffer_count, 4);
  ASSERT_TRUE(StoreEditedSize(format, {1000, 800, 330, 250, 4, 2}));
  EXPECT_EQ(format.sizes.size(), 3u);
  // Writing stores each record, the selection and a SubSample entry of 0.
  EXPECT_EQ(WriteCameraFormat(0, format), 1);
  EXPECT_EQ(store.Read("Camera_00\\Size_02", "EV"), 250);
  EXPECT_EQ(store.Read("Camera_00", "Size"), 2);
  EXPECT_EQ(store.Read("Camera_00", "SubSample"), 0);

  // A selection beyond "Custom" names no record: the first is selected.
  store.Write("Camera_00", "Size", 9);
  ASSERT_EQ(ReadCameraFormat(0, format), 1);
  EXPECT_EQ(format.selected_size, 0);

  // The table has room for 100 records.
  format.sizes.assign(100, SizeRecord{});
  // With 100 records "Custom" is index 100; storing fails and nothing is added.
  format.selected_size = 100;
  EXPECT_FALSE(StoreEditedSize(format, {1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(format.sizes.size(), 100u);
}

TEST(CameraDialogValues, ListTextsInBothLanguages) {
  // Index 1 and index 5 of the colour mode list and the last clock entry, in each language.
  EXPECT_EQ(ColorModeEntries(DialogLanguage::kEnglish)[1], "Monochrome 10bit *");
  EXPECT_EQ(ColorModeEntries(DialogLanguage::kJapanese)[1], "白黒 10bit ※");
  EXPECT_EQ(ColorModeEntries(DialogLanguage::kJapanese)[5], "カラー 64bit ※");
  EXPECT_EQ(ClockEntries(DialogLanguage::kEnglish).back(), "High(40MHz)");
  EXPECT_EQ(ClockEntries(DialogLanguage::kJapanese).back(), "高速(40MHz)");
}

}  // namespace
}  // namespace quorix
