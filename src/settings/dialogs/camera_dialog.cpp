// The Camera dialog: the stored video format (colour mode, capture window, sub-sampling, wait
// time, clock) of one camera number. It edits a copy read from the settings store and writes it
// back on Apply and OK; the camera itself is not touched while it is open.
#include "settings/dialog_ids.h"
#include "settings/dialogs/dialog_window.h"
#include "settings/dialogs/windows_dialogs.h"

namespace quorix {
namespace dialogs {
namespace {

// The order matches SizeEdits, so index i of one names the control of the other.
constexpr int32_t kSizeEditIds[6] = {IDC_H_TOTAL,     IDC_V_TOTAL, IDC_H_EFFECTIVE,
                                     IDC_V_EFFECTIVE, IDC_H_START, IDC_V_START};

// Edits a CameraFormat copy: SetUp fills it and the controls, ReadControls takes the controls
// back, and OK or Apply writes the copy.
class CameraDialog final : public DialogObject {
 public:
  CameraDialog(int32_t camera_number, DialogLanguage language)
      : camera_number_(camera_number), language_(language) {}

  INT_PTR Handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override {
    switch (message) {
      case WM_INITDIALOG:
        // Stored before SetUp because every helper reaches the controls through window_.
        window_ = window;
        SetUp();
        return TRUE;
      case WM_DRAWITEM:
        // Only the tab control is owner-drawn here; TabFace returns FALSE for other items.
        return face_.Draw(wparam, lparam);
      case WM_COMMAND:
        return OnCommand(LOWORD(wparam), HIWORD(wparam));
      default:
        return FALSE;
    }
  }

 private:
  HWND Item(int32_t id) const { return GetDlgItem(window_, id); }

  void AddEntry(int32_t list, const std::string& text) {
    SendMessageW(Item(list), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(text).c_str()));
  }
  void InsertEntry(int32_t list, int32_t index, const std::string& text) {
    SendMessageW(Item(list), CB_INSERTSTRING, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(Widen(text).c_str()));
  }
  void Select(int32_t list, int32_t index) {
    SendMessageW(Item(list), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  }
  int32_t Selected(int32_t list) const {
    return static_cast<int32_t>(SendMessageW(Item(list), CB_GETCURSEL, 0, 0));
  }

  void ShowSizeEdits(const SizeRecord& size) {
    const SizeEdits values = SizeEditValues(size);
    for (size_t i = 0; i < values.size(); ++i) {
      SetDlgItemInt(window_, kSizeEditIds[i], static_cast<UINT>(values[i]), FALSE);
    }
  }

  void SetUp() {
    // The result is not checked: a missing camera key leaves the CameraFormat defaults showing.
    ReadCameraFormat(camera_number_, format_);
    InsertTab(Item(IDC_TAB), 0, StreamFormatTab(language_));
    for (const std::string& entry : ColorModeEntries(language_)) AddEntry(IDC_COLOR_LIST, entry);
    // List indexes are the stored codes, so the entries must be added in code order before
    // selecting.
    Select(IDC_COLOR_LIST, format_.color_mode);
    AddEntry(IDC_SUB_SAMPLE_LIST, kSubSampleEntry);
    Select(IDC_SUB_SAMPLE_LIST, format_.sub_sample_index);
    // One fixed entry, shown but not changeable.
    Enable(window_, IDC_SUB_SAMPLE_LIST, false);
    for (const std::string& entry : ClockEntries(language_)) AddEntry(IDC_CLOCK_LIST, entry);
    Select(IDC_CLOCK_LIST, format_.clock);
    for (const SizeRecord& size : format_.sizes) AddEntry(IDC_SIZE_LIST, SizeEntryText(size));
    // Custom goes last, at index sizes.size(), which is the selected_size value that means Custom.
    AddEntry(IDC_SIZE_LIST, CustomSizeEntry(language_));
    Select(IDC_SIZE_LIST, format_.selected_size);
    // For Custom the edits show the default full-sensor record.
    ShowSizeEdits(ShownSize(format_, format_.selected_size));
    SetDlgItemInt(window_, IDC_WAIT_TIME, static_cast<UINT>(format_.wait_time_ms), FALSE);
    // Disabled after the edit boxes are filled, because their change notices enable Apply.
    Enable(window_, IDC_APPLY, false);
    // The size list and its six edits are disabled, so the user cannot change the capture window
    // here.
    for (int32_t id : kSizeEditIds) Enable(window_, id, false);
    Enable(window_, IDC_SIZE_LIST, false);
  }

  // The controls into the copy; a list without a selection keeps the copy's value.
  void ReadControls() {
    auto take = [this](int32_t list, int32_t& field) {
      // CB_GETCURSEL gives -1 when nothing is selected, and that case is skipped here.
      if (const int32_t index = Selected(list); index >= 0) field = index;
    };
    take(IDC_COLOR_LIST, format_.color_mode);
    take(IDC_SIZE_LIST, format_.selected_size);
    take(IDC_SUB_SAMPLE_LIST, format_.sub_sample_index);
    take(IDC_CLOCK_LIST, format_.clock);
    format_.wait_time_ms =
        static_cast<int32_t>(GetDlgItemInt(window_, IDC_WAIT_TIME, nullptr, FALSE));
    SizeEdits edits{};
    for (size_t i = 0; i < edits.size(); ++i) {
      edits[i] = static_cast<int32_t>(GetDlgItemInt(window_, kSizeEditIds[i], nullptr, FALSE));
    }
    const auto count_before = static_cast<int32_t>(format_.sizes.size());
    // Worked out before StoreEditedSize, which changes selected_size for Custom.
    const bool custom = format_.selected_size >= count_before;
    if (StoreEditedSize(format_, edits)) {
      const int32_t index = format_.selected_size;
      if (!custom)
        SendMessageW(Item(IDC_SIZE_LIST), CB_DELETESTRING, static_cast<WPARAM>(index), 0);
      // For Custom the new entry goes in at the old Custom index, pushing Custom down: with two
      // records, the new one is entry 2 and Custom moves to 3.
      InsertEntry(IDC_SIZE_LIST, index, SizeEntryText(format_.sizes[index]));
      Select(IDC_SIZE_LIST, index);
    }
    // The controls now match the copy, so there is nothing left to apply.
    Enable(window_, IDC_APPLY, false);
  }

  INT_PTR OnCommand(int32_t id, int32_t code) {
    switch (id) {
      case IDOK:
        ReadControls();
        // The write result is ignored and the dialog closes either way.
        WriteCameraFormat(camera_number_, format_);
        EndDialog(window_, 1);
        return TRUE;
      case IDCANCEL:
        EndDialog(window_, 2);  // what Apply wrote stays stored
        return TRUE;
      case IDC_APPLY:
        ReadControls();
        WriteCameraFormat(camera_number_, format_);
        return TRUE;
      default:
        break;
    }
    if (code == CBN_SELCHANGE) {
      Enable(window_, IDC_APPLY, true);
      if (id == IDC_SIZE_LIST) {
        // Selecting Custom leaves the edits as they were.
        format_.selected_size = Selected(IDC_SIZE_LIST);
        if (format_.selected_size >= 0 &&
            static_cast<size_t>(format_.selected_size) < format_.sizes.size()) {
          ShowSizeEdits(format_.sizes[format_.selected_size]);
        }
      }
      return TRUE;
    }
    if (code == EN_CHANGE) {
      // Any edit change enables Apply, including one made by code.
      Enable(window_, IDC_APPLY, true);
      return TRUE;
    }
    return FALSE;
  }

  int32_t camera_number_;
  DialogLanguage language_;
  TabFace face_;
  HWND window_ = nullptr;
  CameraFormat format_;
};

}  // namespace

int32_t ShowCameraDialog(QuorixWindow owner, int32_t camera_number) {
  const DialogLanguage language = SystemLanguage();
  CameraDialog dialog(camera_number, language);
  // The language is read once so that the template and the list texts agree.
  return RunModal(language == DialogLanguage::kJapanese ? IDD_CAMERA_JA : IDD_CAMERA_EN,
                  reinterpret_cast<HWND>(owner), dialog);
}

}  // namespace dialogs
}  // namespace quorix
