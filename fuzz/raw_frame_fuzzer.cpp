// Raw frames through the pipeline: any bytes as the frame the emulated camera delivers, under a
// colour mode, capture window, sub-sampling and image adjustments the input chooses, converted by
// a snapshot and then by continuous capture.
#include <cstdint>
#include <vector>

#include "QuorixEmu.h"
#include "QuorixSdk.h"
#include "fuzz_environment.h"
#include "fuzz_input.h"

namespace {

using quorix::fuzz::FuzzInput;

constexpr int32_t kColorModes[] = {8, 16, 24, 32, 48, 64};

void ChooseSettings(FuzzInput& in, QuorixHandle camera) {
  Quorix_SetColorMode(camera, kColorModes[in.Below(6)]);
  // Mostly small windows anywhere on the sensor (cheap frames, so many inputs run per second),
  // sometimes the whole sensor.
  if (in.Below(16) != 0) {
    const int32_t width = 4 + static_cast<int32_t>(in.Below(64)) * 4;
    const int32_t height = 3 + static_cast<int32_t>(in.Below(64)) * 3;
    const int32_t x = static_cast<int32_t>(in.Byte()) * 4;
    const int32_t y = static_cast<int32_t>(in.Byte()) * 3;
    Quorix_SetCaptureWindowEx(camera, 1360, x, width, 1024, y, height);
  }
  Quorix_SetSubSample(camera, static_cast<int32_t>(in.Below(20)));
  Quorix_SetMirrorH(camera, in.Bool());
  Quorix_SetMirrorV(camera, in.Bool());
  // Filter values 1 to 28: adjustments, Bayer and gray gains, automatic modes.
  for (int count = in.Below(8); count > 0; --count) {
    Quorix_SetFilterValue(camera, 1 + static_cast<int32_t>(in.Below(28)), in.Value());
  }
  Quorix_SetAutoIris(camera, static_cast<int32_t>(in.Below(3)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  quorix::fuzz::ResetCameras(1);
  FuzzInput in(data, size);
  const QuorixHandle camera = Quorix_Initialize(nullptr);
  if (camera == 0) return 0;
  ChooseSettings(in, camera);
  const std::vector<uint8_t> frame = in.Rest();
  QuorixEmu_SetRawFrame(0, frame.data(), static_cast<uint32_t>(frame.size()));
  static std::vector<uint8_t> image(1360 * 1024 * 8);
  Quorix_SnapShot(camera, image.data(), static_cast<int32_t>(image.size()), frame.size() % 2);
  if (Quorix_StartPreview(camera) == 1) {
    Quorix_GetImage(camera, image.data(), static_cast<int32_t>(image.size()), 1);
    Quorix_StopPreview(camera);
  }
  Quorix_Release(camera);
  QuorixMessage message{};
  while (QuorixLinux_GetMessage(nullptr, &message, 0) == 1) {
  }
  return 0;
}
