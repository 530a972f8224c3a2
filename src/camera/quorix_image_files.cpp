// Saving the finished image to a file.
#include <optional>
#include <string>
#include <vector>

#include "camera/quorix.h"
#include "output/image_writers.h"
#include "platform/text_conversion.h"

namespace quorix {
namespace {

// The W exports convert into a 1024-byte buffer and keep its last byte free.
constexpr size_t kNarrowFileNameCapacity = 1023;

bool IsImageFileFormat(int32_t format) {
  return format >= kFileBmp && format <= kFileTiff;
}

}  // namespace

int32_t CQuorix::SaveImage(const char* path, int32_t format) {
  if (!HasDevice() || image_ready == 0) {
    RecordError(QUORIX_ERR_NOT_READY);
    return 0;
  }
  return SaveFinishedImage(path, format);
}

int32_t CQuorix::SaveImageW(const char16_t* path, int32_t format) {
  if (!HasDevice()) {
    RecordError(QUORIX_ERR_NOT_READY);
    return 0;
  }
  const std::optional<std::string> narrow = platform::WideToNarrow(path, kNarrowFileNameCapacity);
  if (!narrow) {
    RecordError(QUORIX_ERR_NOT_READY);
    return 0;
  }
  return SaveFinishedImage(narrow->c_str(), format);
}

int32_t CQuorix::SaveFinishedImage(const char* path, int32_t format) {
  // Only the copy happens under the frame lock: an encode (a 16-bit PNG takes seconds) would
  // otherwise hold up every frame of continuous capture. The copy is still exactly one frame.
  std::vector<uint8_t> pixels;
  ImageView copy;
  const bool has_image = frames_.WithImages([&](CameraImageBuffers& images) {
    const CImageBuffer* finished = images.FinishedImage(image_color_mode());
    if (finished == nullptr || finished->empty()) return false;
    copy = ViewOf(*finished);
    if (IsImageFileFormat(format)) {
      pixels.assign(finished->bits(), finished->bits() + finished->byte_count());
    }
    return true;
  });
  if (!has_image) {
    RecordError(QUORIX_ERR_NOT_READY);
    return 0;
  }
  if (!IsImageFileFormat(format)) return 0;  // nothing is written
  copy.bits = pixels.data();
  return SaveImageFile(path, copy, format, SaveOptions{&frames_.pool(), png_compression()});
}

}  // namespace quorix
