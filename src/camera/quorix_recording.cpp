// Recording the live picture into an AVI file.
#include <optional>
#include <string>

#include "camera/quorix.h"
#include "output/avi_frame.h"
#include "platform/text_conversion.h"

namespace quorix {
namespace {
constexpr size_t kNarrowFileNameCapacity = 1023;  // a 1024-byte buffer with its last byte free
}  // namespace

int32_t CQuorix::Record(const char* path, int32_t duration_ms, int32_t preview_flag) {
  if (path == nullptr || path[0] == '\0') {
    RecordError(QUORIX_ERR_INVALID_ARGUMENT);
    return 0;
  }
  if (!HasDevice()) {
    RecordError(QUORIX_ERR_NOT_READY);
    return 0;
  }
  MutexLock control(control_.lock());
  if (!control_.StartForRecording(preview_flag != 0)) return 0;
  // A negative duration is taken as its unsigned value, as the time is kept unsigned.
  return StartRecording(path, static_cast<uint32_t>(duration_ms));
}

int32_t CQuorix::RecordW(const char16_t* path, int32_t duration_ms, int32_t preview_flag) {
  const std::optional<std::string> narrow = platform::WideToNarrow(path, kNarrowFileNameCapacity);
  if (!narrow) {
    RecordError(QUORIX_ERR_FILE);
    return 0;
  }
  return Record(narrow->c_str(), duration_ms, preview_flag);
}

int32_t CQuorix::StartRecording(const char* path, uint32_t duration_ms) {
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
  auto write_failure = [this] { RecordError(QUORIX_ERR_FILE); };
  switch (recorder_.Start(path, width, height, bit_depth, duration_ms, source, write_failure)) {
    case AviRecorder::StartResult::kStarted:
      return 1;
    case AviRecorder::StartResult::kFileFailed: {
      control_.CloseLocked();
      RecordError(QUORIX_ERR_FILE);
      return 0;
    }
    case AviRecorder::StartResult::kThreadFailed:
      break;
  }
  control_.CloseLocked();
  RecordError(QUORIX_ERR_THREAD);
  return 0;
}

}  // namespace quorix
