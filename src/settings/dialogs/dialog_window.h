// Win32 plumbing shared by the property dialogs: templates from this library's own module in the
// system's language, each dialog window bound to its own object, owner-drawn tabs, slider groups,
// and the private refresh message that the capture thread posts.
#pragma once

#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <atomic>
#include <string>

#include "settings/camera_dialog_values.h"
#include "settings/open_dialogs.h"
#include "settings/slider_group.h"

namespace quorix::dialogs {

// Posted by the capture thread: show the values the automatic controls changed.
inline constexpr UINT kRefreshMessage = WM_APP + 0x51;

DialogLanguage SystemLanguage();
// This library's module, which holds the templates (also when the file was renamed).
HINSTANCE LibraryModule();
// Registers the tab, trackbar and up-down classes, which the templates name.
bool RegisterCommonControls();

std::wstring Widen(const std::string& utf8);

// A dialog object receives its window's messages through Handle(); the object's address travels
// with the creation call and is kept in the window, so any number of dialogs can be open at once.
class DialogObject {
 public:
  virtual INT_PTR Handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam) = 0;
  static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

 protected:
  ~DialogObject() = default;
};

// Runs a modal dialog from template `id` with `object`: its end code, or 0 when the dialog could
// not be made.
int32_t RunModal(int32_t id, HWND owner, DialogObject& object);
// A modeless child page placed at x 30, y 25 in `tab`; null when it could not be made.
HWND CreatePage(int32_t id, HWND tab, DialogObject& object, bool shown);

// Tab texts (UTF-8) and their owner drawing on the button face.
void InsertTab(HWND tab, int index, const std::string& text);
void DrawTab(const DRAWITEMSTRUCT& item, HBRUSH face);

// Slider groups: set up once, shown again after a change elsewhere (only what differs, so a
// control the user is working with is left alone).
void SetUpSlider(HWND page, const SliderControls& controls, int32_t value, bool enabled);
void ShowSliderValue(HWND page, const SliderControls& controls, int32_t value);
int32_t ReadSigned(HWND page, int32_t edit);
void WriteSigned(HWND page, int32_t edit, int32_t value);
void MoveTrackbar(HWND page, int32_t trackbar, int32_t value);
void CheckRadio(HWND page, int32_t first, int32_t last, int32_t checked);
bool IsChecked(HWND page, int32_t id);
void Enable(HWND page, int32_t id, bool enabled);

// The refresh request as the capture thread makes it: at most one message waits in the queue.
class PostedRefresh final : public DialogRefreshTarget {
 public:
  void Attach(HWND window) { window_.store(window); }
  void RequestRefresh() noexcept override;
  // The dialog took the message: the next request posts again.
  void Taken() { pending_.store(false); }

 private:
  std::atomic<HWND> window_{nullptr};
  std::atomic<bool> pending_{false};
};

}  // namespace quorix::dialogs
