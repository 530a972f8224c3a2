/*
 * Saves the camera's finished image in two phases: under the frame lock it copies one frame's
 * pixels and a view of the image, then it releases the lock and passes that copy to the image
 * writers, along with the process's worker pool and the stored PNG compression. Save and SaveW
 * both refuse when there is no device, and Save also refuses while image_ready is 0. Both then go
 * through SaveFinished, so the copy-then-encode order is the same for every entry.
 */
#include "camera/image_files.h"

#include <optional>
#include <string>
#include <vector>

#include "camera/capture_control.h"
#include "camera/error_reporter.h"
#include "camera/file_names.h"
#include "camera/frame_store.h"
#include "device/quorix_m41_sdk.h"
#include "output/image_writers.h"

namespace quorix {
namespace {

// The range is inclusive: formats from kFileBmp through kFileTiff are written, and any other value
// copies nothing and writes nothing.
bool IsImageFileFormat(int32_t format) {
  return format >= kFileBmp && format <= kFileTiff;
}

}  // namespace

ImageFiles::ImageFiles(const std::unique_ptr<CQuorixM41TQPLDSdk>& device, FrameStore& frames,
                       const CaptureControl& control, const RelaxedInt& image_ready,
                       const RelaxedInt& png_compression, ErrorReporter& errors)
    : device_(device),
      frames_(frames),
      control_(control),
      image_ready_(image_ready),
      png_compression_(png_compression),
      errors_(errors) {}

int32_t ImageFiles::Save(const char* path, int32_t format) {
  if (!device_ || image_ready_ == 0) return errors_.Fail(QUORIX_ERR_NOT_READY);
  return SaveFinished(path, format);
}

int32_t ImageFiles::SaveW(const char16_t* path, int32_t format) {
  if (!device_) return errors_.Fail(QUORIX_ERR_NOT_READY);
  const std::optional<std::string> narrow = NarrowFileName(path, errors_, QUORIX_ERR_NOT_READY);
  // When narrowing fails this returns 0 without recording anything here, because NarrowFileName
  // was given errors_ and the code to report.
  return narrow ? SaveFinished(narrow->c_str(), format) : 0;
}

int32_t ImageFiles::SaveFinished(const char* path, int32_t format) {
  // Only the copy happens under the frame lock: an encode (a 16-bit PNG takes seconds) would
  // otherwise hold up every frame of continuous capture. The copy is still exactly one frame.
  std::vector<uint8_t> pixels;
  ImageView copy;
  const bool has_image = frames_.WithImages([&](CameraImageBuffers& images) {
    const CImageBuffer* finished = images.FinishedImage(control_.image_color_mode());
    if (finished == nullptr || finished->empty()) return false;
    // The view takes its geometry from the finished image, but its bits still point into the
    // guarded buffer until they are repointed below.
    copy = ViewOf(*finished);
    if (IsImageFileFormat(format)) {
      pixels.assign(finished->bits(), finished->bits() + finished->byte_count());
    }
    return true;
  });
  if (!has_image) return errors_.Fail(QUORIX_ERR_NOT_READY);
  // An unknown format with an image present returns 0 and records no error.
  if (!IsImageFileFormat(format)) return 0;  // nothing is written
  // Capture may overwrite the finished buffer once the lock is released, so the writer must read
  // only this private copy.
  copy.bits = pixels.data();
  const auto compression = static_cast<PngCompression>(png_compression_.load());
  return SaveImageFile(path, copy, format, SaveOptions{&frames_.pool(), compression});
}

}  // namespace quorix
