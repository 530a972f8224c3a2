#include "camera/quorix.h"
#include "image/frame_conversion.h"

namespace quorix {

bool CQuorix::CreateImageBuffers() {
  return buffers_.CreateEmpty();
}

void CQuorix::ConvertFrame(int32_t mode) {
  if (!HasDevice()) {
    ConvertCameraFrame(mode, filter, analog, buffers_,
                       ConversionServices{nullptr, {}, &conversion_workspace_});
    return;
  }
  ConvertCameraFrame(mode, filter, analog, buffers_,
                     ConversionServices{&sensor_.auto_iris(), {}, &conversion_workspace_});
  // Open dialogs show what white balance, gray gains and automatic exposure changed; they are
  // asked without waiting for their threads.
  open_dialogs_.RefreshAll();
}

int32_t CQuorix::Demosaic(CImageBuffer* destination, CImageBuffer* source) {
  return DemosaicFrame(destination, source, filter, analog, ConversionServices{});
}

}  // namespace quorix
