// The Analog dialog: one "Analog Gain" page with the global gain, the colour gains (fixed on this
// sensor), the exposure with its time in milliseconds, the mirrors and the auto iris mode. Every
// change reaches the sensor at once; the caller undoes them after Cancel.
#include "settings/dialog_ids.h"
#include "settings/dialogs/dialog_window.h"
#include "settings/dialogs/windows_dialogs.h"

namespace quorix {
namespace dialogs {
namespace {

// The one page of the frame: gain and exposure edits go straight to the sensor, other edits go to
// the record, and the frame calls StoreEdits on OK.
class AnalogPage final : public SliderPage {
 public:
  AnalogPage(AnalogSettings& analog, AnalogSensor& sensor) : analog_(analog), sensor_(sensor) {}

  // The slider groups as the record holds them (after Default).
  void ShowAll() {
    Showing showing(*this);
    for (const AnalogSlider& slider : kAnalogSliders) {
      ShowSliderValue(window_, slider.controls, analog_.*slider.field);
    }
    ShowExposureTime();
  }

  // Gain and exposure as automatic exposure left them.
  void ShowAutomatic() {
    Showing showing(*this);
    // Only these two sliders are refreshed; the other groups keep whatever they show.
    for (int32_t i : {kAnalogGainSlider, kAnalogExposureSlider}) {
      const AnalogSlider& slider = kAnalogSliders[i];
      ShowSliderValue(window_, slider.controls, analog_.*slider.field);
    }
    ShowExposureTime();
  }

  // OK: the six edit boxes into the record.
  void StoreEdits() {
    for (const AnalogSlider& slider : kAnalogSliders) {
      // Every group is read, including groups that were set up disabled.
      analog_.*slider.field = ReadSigned(window_, slider.controls.edit);
    }
  }

  // The trackbar of a WM_HSCROLL, found by its window.
  void OnScroll(HWND trackbar) override {
    // Matching by control id lets one handler serve all the groups.
    const int32_t id = GetDlgCtrlID(trackbar);
    for (const AnalogSlider& slider : kAnalogSliders) {
      if (slider.controls.trackbar != id) continue;
      // The edit box's change notice applies the value.
      WriteSigned(window_, slider.controls.edit,
                  static_cast<int32_t>(SendMessageW(trackbar, TBM_GETPOS, 0, 0)));
    }
  }

 private:
  void SetUp() override {
    for (const AnalogSlider& slider : kAnalogSliders) {
      // Sets the range, position, buddy and text of each group, and disables those whose enabled
      // flag is false.
      SetUpSlider(window_, slider.controls, analog_.*slider.field, slider.enabled);
    }
    CheckDlgButton(window_, IDC_MIRROR_V, analog_.mirror_v != 0 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(window_, IDC_MIRROR_H, analog_.mirror_h != 0 ? BST_CHECKED : BST_UNCHECKED);
    // auto_iris 1 checks only the exposure box, 2 checks only the gain box, and 0 checks neither.
    CheckDlgButton(window_, IDC_AUTO_IRIS_EXPOSURE, analog_.auto_iris == 1 ? BST_CHECKED : 0);
    CheckDlgButton(window_, IDC_AUTO_IRIS_GAIN, analog_.auto_iris == 2 ? BST_CHECKED : 0);
    ShowExposureTime();
  }

  void ShowExposureTime() {
    SetDlgItemTextW(window_, IDC_EXPOSURE_TIME,
                    Widen(ExposureTimeText(sensor_.Timing(), analog_.exposure)).c_str());
  }

  void OnCommand(int32_t id, int32_t code) override {
    switch (id) {
      case IDC_MIRROR_V:
        // Mirrors go to the sensor alone; this page does not write mirror_v or mirror_h.
        sensor_.ApplyMirrorV(IsChecked(window_, id) ? 1 : 0);
        return;
      case IDC_MIRROR_H:
        sensor_.ApplyMirrorH(IsChecked(window_, id) ? 1 : 0);
        return;
      case IDC_AUTO_IRIS_GAIN:
      case IDC_AUTO_IRIS_EXPOSURE: {
        const bool checked = IsChecked(window_, id);
        if (checked) {
          // The two auto iris boxes exclude each other: checking one clears the other before the
          // mode is worked out.
          CheckDlgButton(window_,
                         id == IDC_AUTO_IRIS_GAIN ? IDC_AUTO_IRIS_EXPOSURE : IDC_AUTO_IRIS_GAIN,
                         BST_UNCHECKED);
        }
        analog_.auto_iris = AutoIrisAfterClick(id, checked);
        return;
      }
      default:
        break;
    }
    if (!IsUserEdit(code)) return;
    for (const AnalogSlider& slider : kAnalogSliders) {
      if (slider.controls.edit != id) continue;
      const int32_t value = ReadSigned(window_, id);
      // The trackbar follows the typed value; MoveTrackbar leaves it alone when it already
      // matches.
      MoveTrackbar(window_, slider.controls.trackbar, value);
      if (slider.field == &AnalogSettings::global_gain) {
        sensor_.ApplyGain(value);
      } else if (slider.field == &AnalogSettings::exposure) {
        sensor_.ApplyExposure(value);
        // The time text depends on the exposure, so it is redrawn after each exposure change.
        ShowExposureTime();
      } else {
        analog_.*slider.field = value;
      }
    }
  }

  AnalogSettings& analog_;
  AnalogSensor& sensor_;
};

class AnalogFrame final : public RefreshedFrame {
 public:
  AnalogFrame(AnalogSettings& analog, AnalogSensor& sensor, OpenDialogs& open_dialogs)
      : RefreshedFrame(open_dialogs), analog_(analog), sensor_(sensor), page_(analog, sensor) {}

 private:
  bool MakePages(HWND tab) override {
    // The tab text is the same in both languages; only the page template differs.
    InsertTab(tab, 0, "Analog Gain");
    const bool japanese = SystemLanguage() == DialogLanguage::kJapanese;
    // A page that cannot be made returns false, and RefreshedFrame then ends the dialog with -1.
    return CreatePage(japanese ? IDD_ANALOG_PAGE_JA : IDD_ANALOG_PAGE_EN, tab, page_, true) !=
           nullptr;
  }

  void ShowTab(int32_t index) override {
    if (index == 0) ShowWindow(page_.window(), SW_SHOW);
  }

  // Runs on each posted refresh and shows only gain and exposure.
  void ShowRefreshed() override { page_.ShowAutomatic(); }

  void StoreControls() override { page_.StoreEdits(); }

  void ApplyDefaults() override {
    // The record is reset first so the sensor receives the default gain and exposure; then every
    // group is redrawn from it.
    ApplyAnalogDefaults(analog_);
    sensor_.ApplyGain(analog_.global_gain);
    sensor_.ApplyExposure(analog_.exposure);
    page_.ShowAll();
  }

  AnalogSettings& analog_;
  AnalogSensor& sensor_;
  AnalogPage page_;
};

}  // namespace

int32_t ShowAnalogDialog(QuorixWindow owner, AnalogSettings& analog, AnalogSensor& sensor,
                         OpenDialogs& open_dialogs) {
  AnalogFrame frame(analog, sensor, open_dialogs);
  const bool japanese = SystemLanguage() == DialogLanguage::kJapanese;
  // Returns 1 after OK, 2 after Cancel, and 0 when the dialog could not be run.
  return RunModal(japanese ? IDD_ANALOG_FRAME_JA : IDD_ANALOG_FRAME_EN,
                  reinterpret_cast<HWND>(owner), frame);
}

}  // namespace dialogs
}  // namespace quorix
