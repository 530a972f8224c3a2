/*
 * Holds the camera object's capture window and hands it to the sensor. Set copies a window stored
 * for the camera and falls back to the full sensor when that copy fails Check. SetEx writes the
 * caller's six values and sends them only when Check passes. Both hold the capture control lock
 * and refuse while capture runs, so changes to the window fields and a capture preparation do not
 * interleave.
 */
#include "camera/capture_window.h"

#include <utility>

#include "camera/capture_settings.h"
#include "camera/error_reporter.h"
#include "device/quorix_m41_sdk.h"
#include "settings/settings_persistence.h"

namespace quorix {
namespace {
constexpr int32_t kSensorWidth = CQuorixM41TQPLDSdk::kSensorWidth;
constexpr int32_t kSensorHeight = CQuorixM41TQPLDSdk::kSensorHeight;
}  // namespace

CaptureWindowControl::CaptureWindowControl(SizeRecord& window, const CaptureSettings& capture,
                                           const RelaxedInt& device_number,
                                           const std::unique_ptr<CQuorixM41TQPLDSdk>& device,
                                           CaptureControl& control, ErrorReporter& errors)
    : window_(window),
      capture_(capture),
      device_number_(device_number),
      device_(device),
      control_(control),
      errors_(errors) {}

int32_t CaptureWindowControl::Set(int32_t width, int32_t height) {
  MutexLock control(control_.lock());  // against capture preparation
  // Changing the window under a running transfer would change the frame geometry mid-stream.
  if (!device_ || capture_.running()) return errors_.Fail(QUORIX_ERR_NOT_READY);
  // The records stand below the camera's own key, where initialisation reads them.
  SizeRecord stored;
  // Any search result other than kFound ends here, with window_ untouched and nothing sent to the
  // device.
  if (FindStoredCaptureWindow(device_number_, width, height, stored) != StoredSizeSearch::kFound) {
    return errors_.Fail(QUORIX_ERR_WINDOW);
  }
  // The whole stored record replaces the window before it is checked, so a stored window that
  // fails Check reaches the sensor as the full sensor instead.
  window_ = stored;
  SendOrFallBack();
  return 1;
}

int32_t CaptureWindowControl::SetEx(int32_t total_width, int32_t horizontal_start,
                                    int32_t effective_width, int32_t total_height,
                                    int32_t vertical_start, int32_t effective_height) {
  MutexLock control(control_.lock());  // against capture preparation
  if (!device_ || capture_.running()) return errors_.Fail(QUORIX_ERR_NOT_READY);
  // Unlike Set, a window that fails Check here has no fallback and is not sent.
  window_.total_width = total_width;
  window_.horizontal_start = horizontal_start;
  window_.effective_width = effective_width;
  window_.total_height = total_height;
  window_.vertical_start = vertical_start;
  window_.effective_height = effective_height;
  // An invalid window stays stored (and readable); capture preparation refuses it.
  if (!Check()) return errors_.Fail(QUORIX_ERR_CAPTURE_WINDOW);
  Send();
  return 1;
}

int32_t CaptureWindowControl::GetEx(int32_t* total_width, int32_t* horizontal_start,
                                    int32_t* effective_width, int32_t* total_height,
                                    int32_t* vertical_start, int32_t* effective_height) const {
  // Each out-pointer is paired with its field, so the caller may pass null for any value it does
  // not want.
  const std::pair<int32_t*, const RelaxedInt*> outputs[] = {
      {total_width, &window_.total_width},         {horizontal_start, &window_.horizontal_start},
      {effective_width, &window_.effective_width}, {total_height, &window_.total_height},
      {vertical_start, &window_.vertical_start},   {effective_height, &window_.effective_height},
  };
  for (const auto& [output, field] : outputs) {
    if (output != nullptr) *output = *field;
  }
  return 1;
}

int32_t CaptureWindowControl::Check() const {
  const int32_t width = window_.effective_width;
  const int32_t height = window_.effective_height;
  const int32_t x = window_.horizontal_start;
  const int32_t y = window_.vertical_start;
  if (width < 0 || height < 0 || x < 0 || y < 0) return 0;
  // Bounding every value by the sensor size first keeps the sums below within int32 range.
  if (width > kSensorWidth || height > kSensorHeight || x > kSensorWidth || y > kSensorHeight) {
    return 0;
  }
  // With x = 100 and width = kSensorWidth - 50, each value passes alone, but their sum is
  // kSensorWidth + 50, so the window is refused.
  if (x + width > kSensorWidth || y + height > kSensorHeight) return 0;
  // The window fits the sensor by now; only the listed sub-sampling modes still refuse it.
  switch (capture_.sub_sample.load()) {
    case 1:
    case 2:
    case 3:
    case 17:
    case 18:
    case 19:
      return 0;
    default:
      return 1;
  }
}

void CaptureWindowControl::SendOrFallBack() {
  if (!Check()) {
    errors_.Record(QUORIX_ERR_CAPTURE_WINDOW);
    // The full sensor; the buffer count stays.
    window_.total_width = kSensorWidth;
    window_.total_height = kSensorHeight;
    window_.effective_width = kSensorWidth;
    window_.effective_height = kSensorHeight;
    window_.horizontal_start = 0;
    window_.vertical_start = 0;
  }
  Send();
}

void CaptureWindowControl::Send() {
  // Only the start, the effective size and the sub-sampling mode reach the device; the total width
  // and height stay in the record.
  device_->SetWindow(window_.horizontal_start, window_.vertical_start, window_.effective_width,
                     window_.effective_height, capture_.sub_sample);
}

}  // namespace quorix
