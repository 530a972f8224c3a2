/*
 * Drives the library's dialogs from a test on Windows. DialogRun calls the dialog export on a
 * thread of its own, so the modal dialog runs there while the test thread finds its window among
 * that thread's windows and works its controls. The free helpers imitate user input by sending
 * controls, and their parents, the messages a real click, keystroke or drag produces, and read
 * control state back; SaveScreenshot writes a window to a 24-bit BMP file.
 */
#include "dialog_driver.h"

#include <commctrl.h>

#include <cstdio>
#include <vector>

namespace quorix::test {
namespace {

constexpr DWORD kWindowWait = 20000;  // ms for a dialog to appear or close on a loaded machine
constexpr int32_t kTabId = 1001;

bool IsDialogClass(HWND window) {
  wchar_t name[16] = {};
  GetClassNameW(window, name, 16);
  return lstrcmpW(name, L"#32770") == 0;
}

}  // namespace

DialogRun::DialogRun(DialogExport show, QuorixHandle camera)
    : started_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
  // The thread records its id before signalling started_, and the constructor waits for that
  // signal, so Window never enumerates with an unset id.
  thread_ = std::thread([this, show, camera] {
    thread_id_ = GetCurrentThreadId();
    SetEvent(started_);
    result_ = show(camera, nullptr);
    // finished_ is written and read with interlocked calls because the test thread polls it while
    // this thread sets it.
    InterlockedExchange(&finished_, 1);
  });
  WaitForSingleObject(started_, INFINITE);
}

DialogRun::~DialogRun() {
  // A dialog still open is cancelled as if its Cancel button were clicked, so the modal call
  // returns and join does not block.
  if (InterlockedCompareExchange(&finished_, 0, 0) == 0) {
    HWND window = Window();
    if (window != nullptr) PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  }
  if (thread_.joinable()) thread_.join();
  CloseHandle(started_);
}

HWND DialogRun::Window() {
  // The found window is reused while it still exists; otherwise the dialog thread's windows are
  // searched again.
  if (window_ != nullptr && IsWindow(window_)) return window_;
  struct Search {
    HWND found = nullptr;
  } search;
  Eventually(
      [&] {
        EnumThreadWindows(
            thread_id_,
            [](HWND window, LPARAM data) -> BOOL {
              if (!IsDialogClass(window) || !IsWindowVisible(window)) return TRUE;
              reinterpret_cast<Search*>(data)->found = window;
              return FALSE;
            },
            reinterpret_cast<LPARAM>(&search));
        // The predicate also holds once the dialog thread has finished, so a dialog that closed or
        // never appeared ends the search with null.
        return search.found != nullptr || InterlockedCompareExchange(&finished_, 0, 0) != 0;
      },
      kWindowWait);
  window_ = search.found;
  return window_;
}

HWND DialogRun::Page(int32_t id) {
  // Pages are looked for as dialog-class children of the tab control; the first one holding a
  // control with the given id is returned.
  HWND tab = GetDlgItem(Window(), kTabId);
  for (HWND child = GetWindow(tab, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    if (IsDialogClass(child) && GetDlgItem(child, id) != nullptr) return child;
  }
  return nullptr;
}

int32_t DialogRun::Result() {
  if (thread_.joinable()) thread_.join();
  return result_;
}

void Type(HWND page, int32_t edit, const std::wstring& text) {
  HWND box = GetDlgItem(page, edit);
  SendMessageW(box, WM_SETFOCUS, 0, 0);
  SendMessageW(box, EM_SETSEL, 0, -1);
  // Selecting all first makes the typed characters replace the old text; each WM_CHAR carries a
  // repeat count of 1.
  for (wchar_t c : text) SendMessageW(box, WM_CHAR, c, 1);
}

void Slide(HWND page, int32_t trackbar, int32_t position) {
  HWND bar = GetDlgItem(page, trackbar);
  SendMessageW(bar, TBM_SETPOS, TRUE, position);
  const auto word = static_cast<WORD>(position & 0xFFFF);
  // The page's WM_HSCROLL handler gets a drag and its end as from a user; the position is cut to
  // 16 bits, so 70000 arrives as 4464.
  SendMessageW(page, WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, word), reinterpret_cast<LPARAM>(bar));
  SendMessageW(page, WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), reinterpret_cast<LPARAM>(bar));
}

void Click(HWND window, int32_t button) {
  SendMessageW(GetDlgItem(window, button), BM_CLICK, 0, 0);
}

void Choose(HWND dialog, int32_t list, int32_t index) {
  HWND box = GetDlgItem(dialog, list);
  SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  // Setting the selection by message raises no CBN_SELCHANGE, so the notification is sent to the
  // dialog by hand.
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(list, CBN_SELCHANGE), reinterpret_cast<LPARAM>(box));
}

void SelectTab(HWND frame, int32_t index) {
  HWND tab = GetDlgItem(frame, kTabId);
  SendMessageW(tab, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
  // TCM_SETCURSEL sends no TCN_SELCHANGE, so the frame gets a hand-built WM_NOTIFY to switch
  // pages.
  NMHDR notice{tab, static_cast<UINT_PTR>(kTabId), static_cast<UINT>(TCN_SELCHANGE)};
  SendMessageW(frame, WM_NOTIFY, kTabId, reinterpret_cast<LPARAM>(&notice));
}

std::wstring Text(HWND dialog, int32_t id) {
  wchar_t text[512] = {};
  GetDlgItemTextW(dialog, id, text, 512);
  return text;
}

int32_t TrackbarPosition(HWND page, int32_t trackbar) {
  return static_cast<int32_t>(SendDlgItemMessageW(page, trackbar, TBM_GETPOS, 0, 0));
}

bool Enabled(HWND dialog, int32_t id) {
  return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE;
}

bool Checked(HWND dialog, int32_t id) {
  return SendDlgItemMessageW(dialog, id, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

int32_t ListCount(HWND dialog, int32_t list) {
  return static_cast<int32_t>(SendDlgItemMessageW(dialog, list, CB_GETCOUNT, 0, 0));
}

int32_t ListSelection(HWND dialog, int32_t list) {
  return static_cast<int32_t>(SendDlgItemMessageW(dialog, list, CB_GETCURSEL, 0, 0));
}

std::wstring ListEntry(HWND dialog, int32_t list, int32_t index) {
  wchar_t text[256] = {};
  const LRESULT length = SendDlgItemMessageW(dialog, list, CB_GETLBTEXTLEN, index, 0);
  // A bad index gives CB_ERR (-1) and a text of 256 or more characters would not fit the buffer;
  // both give an empty string.
  if (length < 0 || length >= 256) return {};
  SendDlgItemMessageW(dialog, list, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text));
  return text;
}

int32_t TabCount(HWND frame) {
  return static_cast<int32_t>(SendDlgItemMessageW(frame, kTabId, TCM_GETITEMCOUNT, 0, 0));
}

bool Visible(HWND window) {
  return IsWindowVisible(window) != FALSE;
}

bool SaveScreenshot(HWND window, const std::string& path) {
  // Repainted first, children included, so the capture holds current contents.
  RedrawWindow(window, nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  RECT r{};
  if (!GetWindowRect(window, &r)) return false;
  const int width = r.right - r.left;
  const int height = r.bottom - r.top;
  if (width <= 0 || height <= 0) return false;
  // From the window's own pixels, not the screen's: another test's window on the same display
  // may lie over the dialog.
  HDC window_dc = GetWindowDC(window);
  HDC memory = CreateCompatibleDC(window_dc);
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = width;
  header.biHeight = height;  // bottom-up, as BMP files keep rows
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(window_dc, reinterpret_cast<BITMAPINFO*>(&header),
                                    DIB_RGB_COLORS, &bits, nullptr, 0);
  bool saved = false;
  if (bitmap != nullptr) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, window_dc, 0, 0, SRCCOPY);
    GdiFlush();
    // Rows are padded to a multiple of 4 bytes: width 101 needs 303 bytes and is stored as 304.
    const DWORD row = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
    const DWORD image = row * static_cast<DWORD>(height);
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;  // "BM"
    file.bfOffBits = sizeof file + sizeof header;
    file.bfSize = file.bfOffBits + image;
    header.biSizeImage = image;
    if (FILE* out = std::fopen(path.c_str(), "wb")) {
      saved = std::fwrite(&file, sizeof file, 1, out) == 1 &&
              std::fwrite(&header, sizeof header, 1, out) == 1 &&
              std::fwrite(bits, image, 1, out) == 1;
      // The file counts as saved only if every write and the close succeed.
      saved = std::fclose(out) == 0 && saved;
    }
    SelectObject(memory, old);
    DeleteObject(bitmap);
  }
  DeleteDC(memory);
  ReleaseDC(window, window_dc);
  return saved;
}

}  // namespace quorix::test
