/*
 * Holds the Windows plumbing shared by the property dialogs. Every dialog and page routes its
 * messages through DialogObject::Procedure to the C++ object passed at creation, which RunModal
 * and CreatePage hand over. The slider helpers keep a trackbar, an up-down and an edit box showing
 * one value. SliderPage and RefreshedFrame split messages into virtual calls, and RefreshedFrame
 * stays registered with OpenDialogs while its window lives, redrawing on messages that
 * PostedRefresh posts and coalesces. SystemPropertyDialogs hands out one process-wide object that
 * opens these dialogs.
 */
#include "settings/dialogs/dialog_window.h"

#include <commctrl.h>
#include <usp10.h>

#include <algorithm>
#include <vector>

#include "common/mutex.h"
#include "settings/dialog_ids.h"
#include "settings/dialogs/windows_dialogs.h"

namespace quorix::dialogs {
namespace {

// Compared whole with the system LANGID, so the sublanguage must match as well as the language.
constexpr LANGID kJapanese = 1041;
// Top-left corner of each page inside the tab control, in the tab's client pixels.
constexpr int kPageX = 30;
constexpr int kPageY = 25;

void DrawTab(const DRAWITEMSTRUCT& item, HBRUSH face) {
  FillRect(item.hDC, &item.rcItem, face);
  SetBkColor(item.hDC, GetSysColor(COLOR_BTNFACE));
  wchar_t text[256] = {};
  TCITEMW tab{};
  tab.mask = TCIF_TEXT;
  tab.pszText = text;
  tab.cchTextMax = 255;
  // The tab's own text, at most 255 characters, is read back; the buffer starts zeroed, so a
  // failed read draws nothing.
  SendMessageW(item.hwndItem, TCM_GETITEMW, item.itemID, reinterpret_cast<LPARAM>(&tab));
  const int length = lstrlenW(text);
  SIZE extent{};
  GetTextExtentPoint32W(item.hDC, text, length, &extent);
  const RECT& r = item.rcItem;
  // Centres the text: in a 100-wide item, a 40-wide text starts 30 in from the left.
  TextOutW(item.hDC, r.left + (r.right - r.left) / 2 - extent.cx / 2,
           r.top + (r.bottom - r.top) / 2 - extent.cy / 2, text, length);
}

}  // namespace

DialogLanguage SystemLanguage() {
  return GetSystemDefaultLangID() == kJapanese ? DialogLanguage::kJapanese
                                               : DialogLanguage::kEnglish;
}

HINSTANCE LibraryModule() {
  HMODULE module = nullptr;
  // Looks up the module that holds this function, so templates load from the library's resources.
  // The reference count is left alone, so nothing needs freeing, and a failure leaves nullptr.
  GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCWSTR>(&LibraryModule), &module);
  return module;
}

bool RegisterCommonControls() {
  // Tab, trackbar and up-down classes, which the templates use; they are registered before each
  // dialog.
  INITCOMMONCONTROLSEX classes{sizeof classes,
                               ICC_TAB_CLASSES | ICC_BAR_CLASSES | ICC_UPDOWN_CLASS};
  return InitCommonControlsEx(&classes) != FALSE;
}

std::wstring Widen(const std::string& utf8) {
  // Empty input returns at once; a failed size query also gives an empty string.
  if (utf8.empty()) return {};
  const int length =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(length > 0 ? length : 0), L'\0');
  if (length > 0) {
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                        length);
  }
  return wide;
}

INT_PTR CALLBACK DialogObject::Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // The lparam here is the object pointer given to DialogBoxParamW or CreateDialogParamW. It is
  // stored first so that WM_INITDIALOG itself reaches Handle, and the object must outlive the
  // window.
  if (message == WM_INITDIALOG) SetWindowLongPtrW(window, DWLP_USER, lparam);
  // Messages before WM_INITDIALOG (the font) find no object yet.
  auto* object = reinterpret_cast<DialogObject*>(GetWindowLongPtrW(window, DWLP_USER));
  if (object == nullptr) return FALSE;
  return object->Handle(window, message, wparam, lparam);
}

namespace {

INT_PTR CALLBACK IgnoreMessages(HWND, UINT, WPARAM, LPARAM) {
  return FALSE;
}

// Wine's text shaping (8.0 at least) shares one cache per font between threads, and when two
// threads make the cache of one font at the same moment it frees the loser's while the cache stays
// listed: two dialogs opening at once on two threads then corrupt the process heap. Holding one
// reference to the cache of the templates' font for the life of the process means that every edit
// box finds it instead of making it. On Windows this keeps one small cache alive.
void HoldFontCacheOf(int32_t id) {
  static Mutex mutex;  // a leaf
  static std::vector<int32_t> held GUARDED_BY(mutex);
  MutexLock lock(mutex);
  // Each template is probed once per process; a failed probe leaves the id out of held, so the
  // next open tries again.
  if (std::find(held.begin(), held.end(), id) != held.end()) return;
  // A hidden copy of the dialog (the templates are not visible by themselves) has its font.
  HWND probe =
      CreateDialogParamW(LibraryModule(), MAKEINTRESOURCEW(id), nullptr, &IgnoreMessages, 0);
  if (probe == nullptr) return;
  const auto font = reinterpret_cast<HGDIOBJ>(SendMessageW(probe, WM_GETFONT, 0, 0));
  if (HDC dc = GetDC(probe)) {
    const HGDIOBJ old = SelectObject(dc, font);
    SCRIPT_CACHE cache = nullptr;  // never freed: the reference is what keeps the cache
    SCRIPT_FONTPROPERTIES properties{};
    properties.cBytes = sizeof properties;
    ScriptGetFontProperties(dc, &cache, &properties);
    SelectObject(dc, old);
    ReleaseDC(probe, dc);
  }
  DestroyWindow(probe);
  held.push_back(id);
}

}  // namespace

int32_t RunModal(int32_t id, HWND owner, DialogObject& object) {
  if (!RegisterCommonControls()) return 0;
  // Done before the dialog's edit boxes exist, so that they find the held cache.
  HoldFontCacheOf(id);
  const INT_PTR end = DialogBoxParamW(LibraryModule(), MAKEINTRESOURCEW(id), owner,
                                      &DialogObject::Procedure, reinterpret_cast<LPARAM>(&object));
  // -1: the template or a window could not be made; 0: the owner is no window. A frame whose
  // page could not be made ends with -1 before it is shown.
  return end == -1 || end == 0 ? 0 : static_cast<int32_t>(end);
}

HWND CreatePage(int32_t id, HWND tab, DialogObject& object, bool shown) {
  // The page is a child of the tab control and keeps its template size; only its position and
  // visibility are set.
  HWND page = CreateDialogParamW(LibraryModule(), MAKEINTRESOURCEW(id), tab,
                                 &DialogObject::Procedure, reinterpret_cast<LPARAM>(&object));
  if (page == nullptr) return nullptr;
  SetWindowPos(page, nullptr, kPageX, kPageY, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | (shown ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
  return page;
}

void InsertTab(HWND tab, int index, const std::string& text) {
  // wide must outlive the send, since pszText points into it.
  std::wstring wide = Widen(text);
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  item.pszText = wide.data();
  SendMessageW(tab, TCM_INSERTITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
}

void SetUpSlider(HWND page, const SliderControls& c, int32_t value, bool enabled) {
  HWND bar = GetDlgItem(page, c.trackbar);
  // Range and position are set with redraw on; the up-down is tied to the edit box before the
  // edit's text is written.
  SendMessageW(bar, TBM_SETRANGEMAX, TRUE, c.max);
  SendMessageW(bar, TBM_SETRANGEMIN, TRUE, c.min);
  SendMessageW(bar, TBM_SETPOS, TRUE, value);
  SendMessageW(bar, TBM_SETTICFREQ, static_cast<WPARAM>(c.tick), 0);
  HWND spin = GetDlgItem(page, c.up_down);
  SendMessageW(spin, UDM_SETRANGE32, static_cast<WPARAM>(c.min), c.max);
  SendMessageW(spin, UDM_SETPOS32, 0, value);
  SendMessageW(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(GetDlgItem(page, c.edit)), 0);
  WriteSigned(page, c.edit, value);
  Enable(page, c.trackbar, enabled);
  Enable(page, c.edit, enabled);
  Enable(page, c.up_down, enabled);
}

void ShowSliderValue(HWND page, const SliderControls& c, int32_t value) {
  // GetDlgItemInt reads an empty box as 0, so without the length test a value of 0 would never
  // refill an emptied box. Skipping equal text avoids a needless change notice.
  if (ReadSigned(page, c.edit) != value || GetWindowTextLengthW(GetDlgItem(page, c.edit)) == 0) {
    WriteSigned(page, c.edit, value);
  }
  MoveTrackbar(page, c.trackbar, value);
}

int32_t ReadSigned(HWND page, int32_t edit) {
  // Text that is not a number reads as 0.
  return static_cast<int32_t>(GetDlgItemInt(page, edit, nullptr, TRUE));
}

void WriteSigned(HWND page, int32_t edit, int32_t value) {
  // Cast back to signed because the last argument is TRUE, so -5 shows as "-5".
  SetDlgItemInt(page, edit, static_cast<UINT>(value), TRUE);
}

void MoveTrackbar(HWND page, int32_t trackbar, int32_t value) {
  HWND bar = GetDlgItem(page, trackbar);
  // Moves the thumb only when it differs, so an unchanged value causes no redraw.
  if (static_cast<int32_t>(SendMessageW(bar, TBM_GETPOS, 0, 0)) != value) {
    SendMessageW(bar, TBM_SETPOS, TRUE, value);
  }
}

void CheckRadio(HWND page, int32_t first, int32_t last, int32_t checked) {
  for (int32_t id = first; id <= last; ++id) {
    CheckDlgButton(page, id, id == checked ? BST_CHECKED : BST_UNCHECKED);
  }
}

bool IsChecked(HWND page, int32_t id) {
  return IsDlgButtonChecked(page, id) == BST_CHECKED;
}

void Enable(HWND page, int32_t id, bool enabled) {
  EnableWindow(GetDlgItem(page, id), enabled ? TRUE : FALSE);
}

INT_PTR TabFace::Draw(WPARAM control, LPARAM item) const {
  if (control != IDC_TAB) return FALSE;
  DrawTab(*reinterpret_cast<const DRAWITEMSTRUCT*>(item), brush_);
  return TRUE;
}

INT_PTR SliderPage::Handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      window_ = window;
      initialised_ = false;
      SetUp();
      initialised_ = true;
      return TRUE;
    case WM_HSCROLL:
      // lparam is zero for the dialog's own scroll bar, so only scrolls from controls reach
      // OnScroll.
      if (lparam != 0) OnScroll(reinterpret_cast<HWND>(lparam));
      return TRUE;
    case WM_COMMAND:
      OnCommand(LOWORD(wparam), HIWORD(wparam));
      return TRUE;
    default:
      return FALSE;
  }
}

INT_PTR RefreshedFrame::Handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      if (!MakePages(GetDlgItem(window, IDC_TAB))) {
        EndDialog(window, -1);
        return TRUE;
      }
      refresh_.Attach(window);
      // Registration happens only after the pages exist and the refresh target is attached;
      // WM_DESTROY undoes it.
      entry_.emplace(open_dialogs_, &refresh_);
      return TRUE;
    case WM_DRAWITEM:
      return face_.Draw(wparam, lparam);
    case WM_NOTIFY: {
      const auto* notice = reinterpret_cast<const NMHDR*>(lparam);
      if (notice->idFrom == IDC_TAB && notice->code == TCN_SELCHANGE) {
        ShowTab(static_cast<int32_t>(SendMessageW(notice->hwndFrom, TCM_GETCURSEL, 0, 0)));
      }
      return TRUE;
    }
    case WM_COMMAND:
      switch (LOWORD(wparam)) {
        case IDOK:
          // OK stores the controls before ending; Cancel ends without storing.
          StoreControls();
          EndDialog(window, 1);
          return TRUE;
        case IDCANCEL:
          EndDialog(window, 2);
          return TRUE;
        case IDC_DEFAULT:
          ApplyDefaults();
          return TRUE;
        default:
          return FALSE;
      }
    case kRefreshMessage:
      refresh_.Taken();
      ShowRefreshed();
      return TRUE;
    case WM_DESTROY:
      // Unregistering here keeps OpenDialogs from refreshing a window that is going away.
      entry_.reset();
      return FALSE;
    default:
      return FALSE;
  }
}

void PostedRefresh::RequestRefresh() noexcept {
  HWND window = window_.load();
  // pending_ lets at most one refresh message be queued; later requests are dropped until pending_
  // is cleared.
  if (window == nullptr || pending_.exchange(true)) return;
  // A failed post clears pending_ again, so a later request can try once more.
  if (!PostMessageW(window, kRefreshMessage, 0, 0)) pending_.store(false);
}

}  // namespace quorix::dialogs

namespace quorix {
namespace {

class WindowsPropertyDialogs final : public PropertyDialogs {
 public:
  bool Available() const override { return true; }
  int32_t ShowAnalog(QuorixWindow owner, AnalogSettings& analog, AnalogSensor& sensor,
                     OpenDialogs& open_dialogs) override {
    return dialogs::ShowAnalogDialog(owner, analog, sensor, open_dialogs);
  }
  int32_t ShowImage(QuorixWindow owner, FilterSettings& filter, const ImageDialogFlags& flags,
                    OpenDialogs& open_dialogs) override {
    return dialogs::ShowImageDialog(owner, filter, flags, open_dialogs);
  }
  int32_t ShowCamera(QuorixWindow owner, int32_t camera_number) override {
    return dialogs::ShowCameraDialog(owner, camera_number);
  }
};

}  // namespace

PropertyDialogs& SystemPropertyDialogs() {
  static WindowsPropertyDialogs dialogs;
  return dialogs;
}

}  // namespace quorix
