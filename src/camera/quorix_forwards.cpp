// The camera object's forwards to the parts it holds by pointer, which quorix.h only declares.
#include "camera/capture_window.h"
#include "camera/dialog_frames.h"
#include "camera/file_names.h"
#include "camera/filter_value_access.h"
#include "camera/image_files.h"
#include "camera/quorix.h"
#include "camera/stored_settings.h"

namespace quorix {

// Each method passes its arguments unchanged to a part the constructor made and returns that
// part's result; the constructor makes all of these parts with std::make_unique, so each forward
// dereferences its pointer directly.
int32_t CQuorix::CheckCaptureWindow() const {
  return window_->Check();
}

int32_t CQuorix::SetCaptureWindow(int32_t width, int32_t height) {
  return window_->Set(width, height);
}

// The extents come per axis in the order total, start, effective, first for width and then for
// height, and reach SetEx in that same order.
int32_t CQuorix::SetCaptureWindowEx(int32_t total_width, int32_t horizontal_start,
                                    int32_t effective_width, int32_t total_height,
                                    int32_t vertical_start, int32_t effective_height) {
  return window_->SetEx(total_width, horizontal_start, effective_width, total_height,
                        vertical_start, effective_height);
}

// GetEx fills the six outputs; its own return value is passed back as the status.
int32_t CQuorix::GetCaptureWindowEx(int32_t* total_width, int32_t* horizontal_start,
                                    int32_t* effective_width, int32_t* total_height,
                                    int32_t* vertical_start, int32_t* effective_height) const {
  return window_->GetEx(total_width, horizontal_start, effective_width, total_height,
                        vertical_start, effective_height);
}

// `valid` is an out-parameter handed straight to FilterValueAccess::Get.
int32_t CQuorix::GetFilterValue(int32_t id, int32_t* valid) {
  return filter_values_->Get(id, valid);
}

int32_t CQuorix::SetFilterValue(int32_t id, int32_t value) {
  return filter_values_->Set(id, value);
}

// The three dialog forwards give DialogFrames the owner window for the dialog they open.
int32_t CQuorix::SetImageDlg(QuorixWindow owner) {
  return dialogs_->Image(owner);
}

int32_t CQuorix::SetAnalogDlg(QuorixWindow owner) {
  return dialogs_->Analog(owner);
}

int32_t CQuorix::SetCameraDlg(QuorixWindow owner) {
  return dialogs_->Camera(owner);
}

void CQuorix::UsePropertyDialogs(PropertyDialogs& dialogs) {
  dialogs_->Use(dialogs);
}

int32_t CQuorix::SaveImage(const char* path, int32_t format) {
  return image_files_->Save(path, format);
}

int32_t CQuorix::SaveImageW(const char16_t* path, int32_t format) {
  return image_files_->SaveW(path, format);
}

int32_t CQuorix::SaveFinishedImage(const char* path, int32_t format) {
  return image_files_->SaveFinished(path, format);
}

// A wide path that cannot be narrowed returns 0 without calling Record; the narrowing helper is
// given errors_ and QUORIX_ERR_FILE to report that failure.
int32_t CQuorix::RecordW(const char16_t* path, int32_t duration_ms, int32_t preview_flag) {
  const std::optional<std::string> narrow = NarrowFileName(path);
  return narrow ? Record(narrow->c_str(), duration_ms, preview_flag) : 0;
}

// The qualified name selects the free function in namespace quorix; an unqualified call here would
// find this member and call itself.
std::optional<std::string> CQuorix::NarrowFileName(const char16_t* name) {
  return quorix::NarrowFileName(name, errors_, QUORIX_ERR_FILE);
}

int32_t CQuorix::LoadConfigFile(const char* path) {
  return stored_->LoadConfigFile(path);
}

std::vector<std::pair<int32_t, int32_t>> CQuorix::ConfigPairs() {
  return stored_->ConfigPairs();
}

int32_t CQuorix::ReloadStoredFormat() {
  return stored_->ReloadFormat();
}

}  // namespace quorix
