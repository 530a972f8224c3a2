// The emulated camera's synthetic picture: a deterministic scene sampled as a Bayer mosaic.
#pragma once

#include <cstdint>

namespace quorix::emulator {

struct SceneParameters {
  uint32_t line_width = 1360;          // pixels per line
  uint32_t cast_red_permille = 1000;   // red sites scaled by this
  uint32_t cast_blue_permille = 1000;  // blue sites scaled by this
  uint32_t noise_amplitude = 0;        // peak noise, 10-bit steps
  uint32_t noise_seed = 0;
};

struct FrameRequest {
  uint32_t pixels = 0;           // frame transfer length
  uint32_t bytes_per_pixel = 1;  // 2: 10-bit samples, little-endian
  uint32_t gain = 512;           // analog gain, 512 = unity
  uint32_t shutter = 64;         // exposure shutter line, 3 (longest) to 1070 (shortest)
  uint32_t sequence = 0;
};

// Shortest and longest shutter line positions of the sensor.
inline constexpr uint32_t kShutterShortest = 1070;
inline constexpr uint32_t kShutterLongest = 3;

// Writes request.pixels * request.bytes_per_pixel bytes to `out`.
void RenderScene(const SceneParameters& scene, const FrameRequest& request, uint8_t* out);

// The sample (0..1023) of the scene at one site before noise, for tests of the renderer.
uint32_t SceneSample(const SceneParameters& scene, const FrameRequest& request, uint32_t x,
                     uint32_t y);

}  // namespace quorix::emulator
