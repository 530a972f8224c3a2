// Drives a property dialog from a second thread as a user would: the dialog runs modally in the
// export on a thread of its own, and the test finds its windows and sends them the messages that
// typing, sliding, clicking and choosing produce.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <thread>

#include "QuorixSdk.h"

namespace quorix::test {

using DialogExport = int32_t (*)(QuorixHandle, QuorixWindow);

class DialogRun {
 public:
  DialogRun(DialogExport show, QuorixHandle camera);
  ~DialogRun();  // closes the dialog with Cancel if the test left it open
  DialogRun(const DialogRun&) = delete;
  DialogRun& operator=(const DialogRun&) = delete;

  // The dialog window once it is shown; null when none came within the time limit or the export
  // returned without one.
  HWND Window();
  // The page (a child dialog of the tab control) that holds control `id`.
  HWND Page(int32_t id);
  // Waits for the export to return; its result.
  int32_t Result();

 private:
  std::thread thread_;
  DWORD thread_id_ = 0;
  HANDLE started_ = nullptr;
  HWND window_ = nullptr;
  volatile LONG finished_ = 0;
  int32_t result_ = -1;
};

// What a user does, in the messages Windows sends for it.
void Type(HWND page, int32_t edit, const std::wstring& text);  // select all, then one WM_CHAR each
void Slide(HWND page, int32_t trackbar, int32_t position);     // drag and release the thumb
void Click(HWND window, int32_t button);                       // mouse down and up
void Choose(HWND dialog, int32_t list, int32_t index);         // pick a list entry
void SelectTab(HWND frame, int32_t index);                     // click a tab

// What the dialog shows.
std::wstring Text(HWND dialog, int32_t id);
int32_t TrackbarPosition(HWND page, int32_t trackbar);
bool Enabled(HWND dialog, int32_t id);
bool Checked(HWND dialog, int32_t id);
int32_t ListCount(HWND dialog, int32_t list);
int32_t ListSelection(HWND dialog, int32_t list);
std::wstring ListEntry(HWND dialog, int32_t list, int32_t index);
int32_t TabCount(HWND frame);
bool Visible(HWND window);

// Repeats `condition` until it holds or `timeout_ms` of real time passed (for what the capture
// thread changes: it posts to the dialog, which shows the change from its own message loop).
template <typename Condition>
bool Eventually(Condition&& condition, DWORD timeout_ms = 10000) {
  const DWORD start = GetTickCount();
  for (;;) {
    if (condition()) return true;
    if (GetTickCount() - start > timeout_ms) return false;
    Sleep(5);
  }
}

// Saves what the screen shows of `window` as a 24-bit BMP file; false when it could not.
bool SaveScreenshot(HWND window, const std::string& path);

}  // namespace quorix::test
