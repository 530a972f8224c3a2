// Frames for the benchmarks: the sensor's full size, filled with a deterministic scene that has
// edges, gradients and every colour, so that branches in the kernels are exercised as on real
// pictures.
#pragma once

#include <cstdint>

#include "image/adjust/auto_iris.h"
#include "image/image_buffer.h"

namespace quorix::bench {

constexpr int32_t kWidth = 1360;
constexpr int32_t kHeight = 1024;

// A buffer at the full size with bits_per_pixel, its samples filled with the scene: mosaics for
// 8 and 16 bpp, colour pixels for 24 to 64 bpp; 16-bit samples carry 10 significant bits.
void FillScene(CImageBuffer& buffer, int32_t bits_per_pixel);

// A frame that lives as long as the process: made once per depth.
CImageBuffer& SceneFrame(int32_t bits_per_pixel);

// The scene with sensor noise added (up to 8 of the 1023 levels either way, deterministic), as
// the camera's pictures have it: what file compression meets in practice. 8, 24 or 48 bpp.
CImageBuffer& NoisySceneFrame(int32_t bits_per_pixel);

// Automatic exposure that measures but never changes the camera.
class IdleControl : public AutoIrisControl {
 public:
  int32_t Gain() override { return 100; }
  int32_t LowestGain() override { return 0; }
  int32_t HighestGain() override { return 1000; }
  void ApplyGain(int32_t) override {}
  int32_t ExposureRegister() override { return 500; }
  int32_t LowestExposureRegister() override { return 0; }
  int32_t HighestExposureRegister() override { return 1069; }
  void ApplyExposureRegister(int32_t) override {}
};

}  // namespace quorix::bench
