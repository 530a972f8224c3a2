// Saving the camera's finished image to a file.
#pragma once

#include <cstdint>
#include <memory>

#include "common/relaxed.h"

namespace quorix {

class CaptureControl;
class CQuorixM41TQPLDSdk;
class ErrorReporter;
class FrameStore;

class ImageFiles {
 public:
  // `image_ready` is set once capture has left an image; `png_compression` is a PngCompression.
  ImageFiles(const std::unique_ptr<CQuorixM41TQPLDSdk>& device, FrameStore& frames,
             const CaptureControl& control, const RelaxedInt& image_ready,
             const RelaxedInt& png_compression, ErrorReporter& errors);
  ImageFiles(const ImageFiles&) = delete;
  ImageFiles& operator=(const ImageFiles&) = delete;

  // Save the finished image of the colour mode; errors 1 (no device, no image yet, wide name
  // not convertible); a writer's failure returns 0 without an error.
  int32_t Save(const char* path, int32_t format);
  int32_t SaveW(const char16_t* path, int32_t format);
  // The common part: copies the finished image under the frame lock and encodes it after
  // releasing the lock, so capture keeps its rate while a file is written.
  int32_t SaveFinished(const char* path, int32_t format);

 private:
  const std::unique_ptr<CQuorixM41TQPLDSdk>& device_;
  FrameStore& frames_;
  const CaptureControl& control_;
  const RelaxedInt& image_ready_;
  const RelaxedInt& png_compression_;
  ErrorReporter& errors_;
};

}  // namespace quorix
