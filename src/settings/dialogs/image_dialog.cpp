// The Image dialog: the "Image Filter" page (brightness to gamma, white balance, Bayer mode) and,
// for monochrome colour modes, the "Gray Filter" page (gray gains and offsets, gray mode, gray
// gain measurement, Bayer mode). Every change goes into the camera's record at once; the caller
// restores the record after Cancel.
#include <span>

#include "settings/dialog_ids.h"
#include "settings/dialogs/dialog_window.h"
#include "settings/dialogs/windows_dialogs.h"

namespace quorix {
namespace dialogs {
namespace {

// Builds and runs the Image dialog. ImageFrame owns two FilterPage objects that share one
// FilterSettings record and the frame's copy of the flags. Each page walks its span of
// FilterSlider rows and uses member pointers to reach the record field behind each slider, so
// scrolling, typing and radio clicks write into the record at once. On a refresh, Default or OK,
// the frame calls each page's ShowRecord or StoreControls, and skips the gray page when the flags
// leave it out.
enum class PageKind { kImageFilter, kGrayFilter };

class FilterPage final : public SliderPage {
 public:
  // The kind picks which slider table the page walks; the referenced record and flags must outlive
  // the page.
  FilterPage(PageKind kind, FilterSettings& filter, const ImageDialogFlags& flags)
      : kind_(kind),
        filter_(filter),
        flags_(flags),
        sliders_(kind == PageKind::kImageFilter
                     ? std::span<const FilterSlider>(kImageFilterSliders)
                     : std::span<const FilterSlider>(kGrayFilterSliders)) {}

  // Refresh 0: the controls from the record.
  void ShowRecord() {
    // The guard marks the writes below as the page's own, so the edit boxes' change notices do not
    // write these values back into the record.
    Showing showing(*this);
    for (const FilterSlider& slider : sliders_) {
      ShowSliderValue(window_, slider.controls, filter_.*slider.field);
    }
    if (kind_ == PageKind::kImageFilter) {
      CheckRadio(window_, IDC_BAYER_MODE_0, IDC_BAYER_MODE_3, BayerModeRadio(filter_.bayer_mode));
    }
  }

  // Refresh 1: the edit boxes (and on the Image Filter page the Bayer mode) into the record.
  void StoreControls() {
    for (const FilterSlider& slider : sliders_) {
      filter_.*slider.field = ReadSigned(window_, slider.controls.edit);
    }
    // The first checked Bayer radio sets the mode, so IDC_BAYER_MODE_2 gives mode 2; if none is
    // checked, bayer_mode keeps its value.
    if (kind_ != PageKind::kImageFilter) return;
    for (int32_t mode = 0; mode <= 3; ++mode) {
      if (!IsChecked(window_, IDC_BAYER_MODE_0 + mode)) continue;
      filter_.bayer_mode = mode;
      break;
    }
  }

 private:
  bool Enabled(const FilterSlider& slider) const {
    return slider.enabled == nullptr || flags_.*slider.enabled;
  }

  void SetUp() override {
    for (const FilterSlider& slider : sliders_) {
      SetUpSlider(window_, slider.controls, filter_.*slider.field, Enabled(slider));
    }
    // The gray page always enables its automatic buttons and Bayer radios; the Image Filter page
    // enables them only when the colour mode allows colour controls.
    const bool colour = kind_ == PageKind::kGrayFilter || flags_.color_controls;
    for (int32_t id : {IDC_AUTO_ONCE, IDC_AUTO_ALL_FRAMES, IDC_BAYER_MODE_0, IDC_BAYER_MODE_1,
                       IDC_BAYER_MODE_2, IDC_BAYER_MODE_3}) {
      Enable(window_, id, colour);
    }
    CheckRadio(window_, IDC_BAYER_MODE_0, IDC_BAYER_MODE_3, BayerModeRadio(filter_.bayer_mode));
    if (kind_ == PageKind::kGrayFilter) {
      CheckRadio(window_, IDC_GRAY_MODE_0, IDC_GRAY_MODE_2, GrayModeRadio(filter_.gray_mode));
    }
  }

  void OnScroll(HWND trackbar) override {
    const int32_t id = GetDlgCtrlID(trackbar);
    for (const FilterSlider& slider : sliders_) {
      if (slider.controls.trackbar != id) continue;
      // The position goes to the edit box under the guard, so the change notice this causes is not
      // read back as a user edit; it is then stored in the record.
      const auto position = static_cast<int32_t>(SendMessageW(trackbar, TBM_GETPOS, 0, 0));
      Showing showing(*this);
      WriteSigned(window_, slider.controls.edit, position);
      filter_.*slider.field = position;
    }
  }

  void OnCommand(int32_t id, int32_t code) override {
    // Radio clicks are tested first and set the mode from the clicked id's offset:
    // IDC_BAYER_MODE_0 + 3 gives Bayer mode 3.
    if (id >= IDC_BAYER_MODE_0 && id <= IDC_BAYER_MODE_3) {
      filter_.bayer_mode = id - IDC_BAYER_MODE_0;
      return;
    }
    if (kind_ == PageKind::kGrayFilter && id >= IDC_GRAY_MODE_0 && id <= IDC_GRAY_MODE_2) {
      filter_.gray_mode = id - IDC_GRAY_MODE_0;
      return;
    }
    if (id == IDC_AUTO_ALL_FRAMES) {
      if (kind_ == PageKind::kImageFilter) {
        SetContinuousWhiteBalance(filter_, IsChecked(window_, id));
      } else {
        ToggleGrayGainEveryFrame(filter_);
      }
      return;
    }
    if (id == IDC_AUTO_ONCE) {
      if (kind_ == PageKind::kImageFilter) {
        RequestWhiteBalanceOnce(filter_);
        // The record's flags come from RequestWhiteBalanceOnce; only the window's All frames box
        // is cleared here.
        CheckDlgButton(window_, IDC_AUTO_ALL_FRAMES, BST_UNCHECKED);
      } else {
        RequestGrayGainOnce(filter_);
      }
      return;
    }
    // Only change notices from the user reach this loop; the typed value goes into the record and
    // moves the matching trackbar.
    if (!IsUserEdit(code)) return;
    for (const FilterSlider& slider : sliders_) {
      if (slider.controls.edit != id) continue;
      const int32_t value = ReadSigned(window_, id);
      filter_.*slider.field = value;
      MoveTrackbar(window_, slider.controls.trackbar, value);
    }
  }

  PageKind kind_;
  FilterSettings& filter_;
  const ImageDialogFlags& flags_;
  std::span<const FilterSlider> sliders_;
};

class ImageFrame final : public RefreshedFrame {
 public:
  // flags_ is declared before both pages, so the copy already exists when the pages take their
  // reference to it.
  ImageFrame(FilterSettings& filter, const ImageDialogFlags& flags, OpenDialogs& open_dialogs)
      : RefreshedFrame(open_dialogs),
        filter_(filter),
        flags_(flags),
        image_page_(PageKind::kImageFilter, filter, flags_),
        gray_page_(PageKind::kGrayFilter, filter, flags_) {}

 private:
  bool MakePages(HWND tab) override {
    const bool japanese = SystemLanguage() == DialogLanguage::kJapanese;
    InsertTab(tab, 0, "Image Filter");
    // The template is picked by system language; a page that cannot be made returns false and ends
    // the dialog before it is shown.
    if (CreatePage(japanese ? IDD_IMAGE_FILTER_PAGE_JA : IDD_IMAGE_FILTER_PAGE_EN, tab, image_page_,
                   true) == nullptr) {
      return false;
    }
    // Without a gray page there is one tab, and gray_page_ never gets a window.
    if (!flags_.gray_page) return true;
    InsertTab(tab, 1, "Gray Filter");
    return CreatePage(japanese ? IDD_GRAY_FILTER_PAGE_JA : IDD_GRAY_FILTER_PAGE_EN, tab, gray_page_,
                      false) != nullptr;
  }

  void ShowTab(int32_t index) override {
    // Index 0 shows the Image Filter page; any other index shows the gray page, which exists only
    // with the flag.
    ShowWindow(image_page_.window(), index == 0 ? SW_SHOW : SW_HIDE);
    if (flags_.gray_page) ShowWindow(gray_page_.window(), index == 0 ? SW_HIDE : SW_SHOW);
  }

  void ShowRefreshed() override { ShowRecord(); }

  void ShowRecord() {
    image_page_.ShowRecord();
    if (flags_.gray_page) gray_page_.ShowRecord();
  }

  void StoreControls() override {
    image_page_.StoreControls();
    if (flags_.gray_page) gray_page_.StoreControls();
  }

  void ApplyDefaults() override {
    ApplyImageDefaults(filter_, flags_.gray_page);
    ShowRecord();
  }

  FilterSettings& filter_;
  const ImageDialogFlags flags_;
  FilterPage image_page_;
  FilterPage gray_page_;
};

}  // namespace

int32_t ShowImageDialog(QuorixWindow owner, FilterSettings& filter, const ImageDialogFlags& flags,
                        OpenDialogs& open_dialogs) {
  // The frame lives on this stack for the whole modal run; RunModal's end code is returned
  // unchanged.
  ImageFrame frame(filter, flags, open_dialogs);
  const bool japanese = SystemLanguage() == DialogLanguage::kJapanese;
  return RunModal(japanese ? IDD_IMAGE_FRAME_JA : IDD_IMAGE_FRAME_EN, reinterpret_cast<HWND>(owner),
                  frame);
}

}  // namespace dialogs
}  // namespace quorix
