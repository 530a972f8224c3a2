// Recording the live picture into an AVI file: a continuous capture that feeds the record thread.
#include "camera/capture_control.h"
#include "camera/error_reporter.h"
#include "camera/preview_window.h"
#include "image/image_buffer.h"
#include "output/avi_frame.h"
#include "output/avi_recorder.h"

namespace quorix {

int32_t CaptureControl::Record(const char* path, int32_t duration_ms, bool with_window) {
  if (path == nullptr || path[0] == '\0') return errors_.Fail(QUORIX_ERR_INVALID_ARGUMENT);
  if (!device_) return errors_.Fail(QUORIX_ERR_NOT_READY);
  MutexLock control(lock_);
  if (!StartForRecording(with_window)) return 0;
  // A negative duration is taken as its unsigned value, as the time is kept unsigned.
  return StartRecordingLocked(path, static_cast<uint32_t>(duration_ms));
}

int32_t CaptureControl::StartForRecording(bool with_window) {
  // A recording takes the frames itself: no copies, no frame messages.
  SetTarget(nullptr, nullptr, 0, 0);
  if (with_window && !preview_.Open()) return 0;
  if (!StartPreviewLocked()) {
    CloseLocked();
    errors_.Record(QUORIX_ERR_FILE);
    return 0;
  }
  return 1;
}

int32_t CaptureControl::StartRecordingLocked(const char* path, uint32_t duration_ms) {
  int32_t width = 0, height = 0;
  uint16_t bit_depth = 0;
  frames_.WithImages([&](CameraImageBuffers& images) {
    if (const CImageBuffer* finished = images.FinishedImage(image_color_mode())) {
      width = finished->width();
      height = finished->height();
      bit_depth = finished->bits_per_pixel();
    }
  });
  // The record thread converts under the frame lock and writes the frame after releasing it.
  auto source = [this, width, height](WorkImage& frame) {
    return frames_.WithImages([&](CameraImageBuffers& images) {
      const CImageBuffer* finished = images.FinishedImage(image_color_mode());
      if (finished == nullptr || finished->width() != width || finished->height() != height) {
        return false;  // the capture size changed: this image does not fit the file
      }
      return ConvertAviFrame(ViewOf(*finished), frame);
    });
  };
  // A frame that cannot be written (a full disk): the file was finished with what it has.
  auto write_failure = [this] { errors_.Record(QUORIX_ERR_FILE); };
  switch (recorder_.Start(path, width, height, bit_depth, duration_ms, source, write_failure)) {
    case AviRecorder::StartResult::kStarted:
      return 1;
    case AviRecorder::StartResult::kFileFailed:
      CloseLocked();
      return errors_.Fail(QUORIX_ERR_FILE);
    case AviRecorder::StartResult::kThreadFailed:
      break;
  }
  CloseLocked();
  return errors_.Fail(QUORIX_ERR_THREAD);
}

}  // namespace quorix
