#include "camera/quorix.h"
#include "image/frame_conversion.h"

namespace quorix {

bool CQuorix::CreateImageBuffers() {
  return frames_.CreateEmpty();
}

void CQuorix::ConvertFrame(FrameStore& frames, int32_t mode) {
  frames.Convert(mode, filter, analog, HasDevice() ? &sensor_.auto_iris() : nullptr);
  // Open dialogs show what white balance, gray gains and automatic exposure changed; they are
  // asked without waiting for their threads.
  if (HasDevice()) open_dialogs_.RefreshAll();
}

int32_t CQuorix::Demosaic(CImageBuffer* destination, CImageBuffer* source) {
  StoreFrameMeasurements(DemosaicFrame(destination, source, filter, analog, ConversionServices{}),
                         filter);
  return 1;
}

}  // namespace quorix
