#include "camera/quorix.h"
#include "image/frame_conversion.h"

namespace quorix {

namespace {

// Automatic exposure needs the model control of the device object, and the measurements refresh
// the Image dialog; neither is part of the camera object yet, so conversions run without them.
ConversionServices CameraConversionServices() {
  return ConversionServices{};
}

}  // namespace

bool CQuorix::CreateImageBuffers() {
  return buffers_.CreateEmpty();
}

void CQuorix::ConvertFrame() {
  ConvertCameraFrame(color_mode, filter, analog, buffers_, CameraConversionServices());
}

int32_t CQuorix::Demosaic(CImageBuffer* destination, CImageBuffer* source) {
  return DemosaicFrame(destination, source, filter, analog, CameraConversionServices());
}

}  // namespace quorix
