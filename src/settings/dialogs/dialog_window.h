// Win32 plumbing shared by the property dialogs: templates from this library's own module in the
// system's language, each dialog window bound to its own object, owner-drawn tabs, slider groups,
// and the private refresh message that the capture thread posts.
#pragma once

#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <atomic>
#include <optional>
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

// A tab's text (UTF-8).
void InsertTab(HWND tab, int index, const std::string& text);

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

// The owner-drawn tab of a frame, painted on the button face.
class TabFace {
 public:
  TabFace() : brush_(CreateSolidBrush(GetSysColor(COLOR_BTNFACE))) {}
  ~TabFace() { DeleteObject(brush_); }
  TabFace(const TabFace&) = delete;
  TabFace& operator=(const TabFace&) = delete;

  // WM_DRAWITEM: TRUE when the item was the tab.
  INT_PTR Draw(WPARAM control, LPARAM item) const;

 private:
  HBRUSH brush_;
};

// A page of slider groups and buttons. Its own writes into the edit boxes (while it sets up or
// shows values) are not the user's: their change notices apply nothing, so a value the capture
// thread set meanwhile is never overwritten by an older one.
class SliderPage : public DialogObject {
 public:
  INT_PTR Handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam) final;
  HWND window() const { return window_; }

 protected:
  ~SliderPage() = default;
  virtual void SetUp() = 0;
  virtual void OnScroll(HWND trackbar) = 0;
  virtual void OnCommand(int32_t id, int32_t code) = 0;
  // An edit box's change notice that came from the user.
  bool IsUserEdit(int32_t code) const { return code == EN_CHANGE && initialised_ && !showing_; }

  class Showing {
   public:
    explicit Showing(SliderPage& page) : page_(page), was_(page.showing_) { page.showing_ = true; }
    ~Showing() { page_.showing_ = was_; }
    Showing(const Showing&) = delete;
    Showing& operator=(const Showing&) = delete;

   private:
    SliderPage& page_;
    bool was_;
  };

  HWND window_ = nullptr;

 private:
  bool initialised_ = false;
  bool showing_ = false;
};

// A modal frame around tab pages whose values the capture thread's automatic controls change:
// while it is open it is in the camera's list of open dialogs and answers refresh requests.
class RefreshedFrame : public DialogObject {
 public:
  explicit RefreshedFrame(OpenDialogs& open_dialogs) : open_dialogs_(open_dialogs) {}
  INT_PTR Handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam) final;

 protected:
  ~RefreshedFrame() = default;
  // Fills the tab and makes the pages; false ends the dialog before it is shown.
  virtual bool MakePages(HWND tab) = 0;
  virtual void ShowTab(int32_t index) = 0;
  // OK: the edit boxes into the record (the dialog then ends with 1; Cancel ends it with 2).
  virtual void StoreControls() = 0;
  // Default: the record's defaults, applied and shown.
  virtual void ApplyDefaults() = 0;
  // The values the automatic controls changed.
  virtual void ShowRefreshed() = 0;

 private:
  OpenDialogs& open_dialogs_;
  TabFace face_;
  PostedRefresh refresh_;
  std::optional<OpenDialogEntry> entry_;
};

}  // namespace quorix::dialogs
