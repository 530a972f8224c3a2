#include "camera/quorix.h"
#include "image/adjust/auto_iris.h"
#include "image/frame_conversion.h"

namespace quorix {

namespace {

// Automatic exposure over the camera's model control: it reads what the sensor was last given
// and changes gain or exposure exactly as the setters do, so the stored settings, the getters and
// the sensor registers follow frame by frame.
class CameraAutoIris final : public AutoIrisControl {
 public:
  explicit CameraAutoIris(CQuorix& camera) : camera_(camera), sensor_(*camera.device()) {}

  int32_t Gain() override { return sensor_.GetGain(); }
  int32_t LowestGain() override { return 0; }
  int32_t HighestGain() override { return sensor_.GetGainMax(); }
  void ApplyGain(int32_t gain) override { camera_.ApplyGlobalGain(gain); }
  int32_t ExposureRegister() override { return sensor_.GetExposure(); }
  int32_t LowestExposureRegister() override { return sensor_.GetExposureMin(); }
  int32_t HighestExposureRegister() override { return sensor_.GetExposureMax(); }
  void ApplyExposureRegister(int32_t value) override { camera_.ApplyExposureLines(value); }

 private:
  CQuorix& camera_;
  CQuorixM41TQPLDSdk& sensor_;
};

}  // namespace

bool CQuorix::CreateImageBuffers() {
  return buffers_.CreateEmpty();
}

void CQuorix::ConvertFrame() {
  if (!HasDevice()) {
    StoreFrameMeasurements(ConvertCameraFrame(color_mode, filter, analog, buffers_,
                                              ConversionServices{nullptr, &conversion_workspace_}),
                           filter);
    return;
  }
  CameraAutoIris auto_iris(*this);
  StoreFrameMeasurements(ConvertCameraFrame(color_mode, filter, analog, buffers_,
                                            ConversionServices{&auto_iris, &conversion_workspace_}),
                         filter);
  // Open dialogs show what white balance, gray gains and automatic exposure changed; they are
  // asked without waiting for their threads.
  open_dialogs_.RefreshAll();
}

int32_t CQuorix::Demosaic(CImageBuffer* destination, CImageBuffer* source) {
  StoreFrameMeasurements(DemosaicFrame(destination, source, filter, analog, ConversionServices{}),
                         filter);
  return 1;
}

}  // namespace quorix
