/*
 * Holds the camera's image buffers under one lock and prepares them for a color mode. MakeFor
 * sizes each buffer the mode uses, in a fixed order, and then makes a working copy shaped like the
 * mode's finished image. Convert runs the frame conversion over those buffers with the store's
 * workspace and plan. It then stores the measurements the conversion returns in the filter
 * settings.
 */
#include "camera/frame_store.h"

#include "camera/capture_modes.h"
#include "image/frame_conversion.h"
#include "image/image_buffer.h"

namespace quorix {

bool FrameStore::CreateEmpty() {
  MutexLock frame(lock_);
  return buffers_.CreateEmpty();
}

bool FrameStore::Complete() {
  MutexLock frame(lock_);
  return buffers_.Complete();
}

bool FrameStore::MakeFor(int32_t mode, int32_t width, int32_t height) {
  struct BufferStep {
    bool wanted;
    CImageBuffer* buffer;
    int32_t bits_per_pixel;
  };
  MutexLock frame(lock_);
  // Mode 3, for example, wants raw8 and color32, plus color24 when ColorModeBits(3) is nonzero and
  // raw16 when UsesWordSamples(3) holds.
  const BufferStep steps[] = {
      {mode >= 0 && mode <= 3, buffers_.raw8.get(), 8},
      {UsesWordSamples(mode), buffers_.raw16.get(), 16},
      {mode != 1 && ColorModeBits(mode) != 0, buffers_.color24.get(), 24},
      {mode == 3, buffers_.color32.get(), 32},
      {mode == 4, buffers_.color48.get(), 48},
      {mode == 5, buffers_.color64.get(), 64},
  };
  for (const BufferStep& step : steps) {
    if (!step.wanted) continue;
    // The first buffer that is missing or cannot be created stops setup with false, and buffers
    // created before it keep their new size.
    if (step.buffer == nullptr || !step.buffer->Create(width, height, step.bits_per_pixel)) {
      return false;
    }
    // Each 8-bit buffer gets a 256-entry gray ramp color table.
    if (step.bits_per_pixel == 8) {
      step.buffer->SetColorTable(CImageBuffer::kColorTableGrayRamp, nullptr, 0, 256);
    }
  }
  // A mode whose ColorModeBits is 0 fails here even when every buffer was created.
  return ColorModeBits(mode) != 0 && buffers_.work_copy != nullptr &&
         buffers_.work_copy->CreateLike(buffers_.FinishedImage(mode));
}

void FrameStore::Convert(int32_t mode, FilterSettings& filter, const AnalogSettings& analog,
                         AutoIrisControl* auto_iris) {
  StoreFrameMeasurements(ConvertCameraFrame(mode, filter, analog, buffers_,
                                            ConversionServices{auto_iris, &workspace_, &plan_}),
                         filter);
}

}  // namespace quorix
