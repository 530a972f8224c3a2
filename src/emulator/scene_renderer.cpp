#include "emulator/scene_renderer.h"

#include <algorithm>
#include <vector>

namespace quorix::emulator {
namespace {

// Reflectance of the three colour channels in thousandths.
struct Colour {
  uint32_t red, green, blue;
};

constexpr Colour kPatches[] = {
    {800, 100, 100}, {100, 800, 100}, {100, 100, 800},
    {800, 800, 100}, {100, 800, 800}, {800, 100, 800},
};
constexpr uint32_t kBackground = 500;
constexpr uint32_t kSquareSize = 32;
constexpr uint32_t kSquareStep = 16;  // pixels per frame
constexpr uint32_t kFullScale = 1023;

// Exposure lines of a shutter position: the sensor exposes from the shutter line to the end of
// the frame plus a fixed offset, so lower shutter values expose longer.
uint32_t ExposureLines(uint32_t shutter) {
  shutter = std::clamp(shutter, kShutterLongest, kShutterShortest);
  return kShutterShortest - shutter + 4;
}
constexpr uint32_t kReferenceLines = kShutterShortest - 64 + 4;  // default shutter 64

enum Site { kRed, kGreen, kBlue };

// First transferred line B G B G ..., second G R G R ...
Site SiteAt(uint32_t x, uint32_t y) {
  if ((y & 1) == 0) return (x & 1) == 0 ? kBlue : kGreen;
  return (x & 1) == 0 ? kGreen : kRed;
}

uint32_t Reflectance(const SceneParameters& scene, const FrameRequest& request, uint32_t x,
                     uint32_t y, uint32_t lines, Site site, bool with_square) {
  const uint32_t width = std::max<uint32_t>(scene.line_width, 1);
  if (y < lines / 4) return width > 1 ? x * 1000 / (width - 1) : 0;  // gray ramp
  if (y < lines / 2) {
    const Colour& c = kPatches[std::min<uint32_t>(x * 6 / width, 5)];
    return site == kRed ? c.red : site == kGreen ? c.green : c.blue;
  }
  const uint32_t travel = width > kSquareSize ? width - kSquareSize : 1;
  const uint32_t square_x = (request.sequence * kSquareStep) % travel;
  const uint32_t square_y = lines * 3 / 4;
  if (with_square && x >= square_x && x < square_x + kSquareSize && y >= square_y &&
      y < square_y + kSquareSize) {
    return 950;
  }
  return kBackground;
}

uint32_t Noise(uint32_t seed, uint32_t sequence, uint32_t index) {
  uint32_t h = seed * 0x9E3779B1u ^ sequence * 0x85EBCA77u ^ index * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return h;
}

// One site of the scene before noise.
uint32_t Sample(const SceneParameters& scene, const FrameRequest& request, uint32_t x, uint32_t y,
                bool with_square) {
  const uint32_t width = std::max<uint32_t>(scene.line_width, 1);
  const uint32_t lines = (request.pixels + width - 1) / width;
  const Site site = SiteAt(x, y);
  uint64_t value = Reflectance(scene, request, x, y, lines, site, with_square);
  if (site == kRed) value = value * scene.cast_red_permille / 1000;
  if (site == kBlue) value = value * scene.cast_blue_permille / 1000;
  // reflectance (1/1000) x full scale x gain / 512 x exposure / reference exposure
  value = value * kFullScale * request.gain * ExposureLines(request.shutter) /
          (1000ull * 512 * kReferenceLines);
  return static_cast<uint32_t>(std::min<uint64_t>(value, kFullScale));
}

}  // namespace

uint32_t SceneSample(const SceneParameters& scene, const FrameRequest& request, uint32_t x,
                     uint32_t y) {
  return Sample(scene, request, x, y, true);
}

// Rows of one band and one parity are alike apart from the moving square and the noise, so each
// kind of row is sampled once and copied.
void RenderScene(const SceneParameters& scene, const FrameRequest& request, uint8_t* out) {
  const uint32_t width = std::max<uint32_t>(scene.line_width, 1);
  const uint32_t lines = (request.pixels + width - 1) / width;
  const bool wide = request.bytes_per_pixel == 2;
  // Row templates of the three bands (ramp, patches, background), for even and odd rows, each
  // sampled at the first row that needs it.
  const uint32_t band_rows[3] = {0, lines / 4, lines / 2};
  std::vector<uint16_t> templates[3][2];
  const uint32_t travel = width > kSquareSize ? width - kSquareSize : 1;
  const uint32_t square_x = (request.sequence * kSquareStep) % travel;
  const uint32_t square_y = lines * 3 / 4;
  std::vector<uint16_t> row(width);
  for (uint32_t y = 0; y < lines; ++y) {
    const int band = y < band_rows[1] ? 0 : (y < band_rows[2] ? 1 : 2);
    std::vector<uint16_t>& base = templates[band][y & 1];
    if (base.empty()) {
      base.resize(width);
      for (uint32_t x = 0; x < width; ++x) {
        base[x] = static_cast<uint16_t>(Sample(scene, request, x, y, false));
      }
    }
    row = base;
    if (band == 2 && y >= square_y && y < square_y + kSquareSize) {
      for (uint32_t x = square_x; x < std::min(width, square_x + kSquareSize); ++x) {
        row[x] = static_cast<uint16_t>(SceneSample(scene, request, x, y));
      }
    }
    const uint32_t first = y * width;
    const uint32_t count = std::min(width, request.pixels - first);
    for (uint32_t x = 0; x < count; ++x) {
      const uint32_t index = first + x;
      int32_t sample = row[x];
      if (scene.noise_amplitude != 0) {
        const uint32_t span = 2 * scene.noise_amplitude + 1;
        sample += static_cast<int32_t>(Noise(scene.noise_seed, request.sequence, index) % span) -
                  static_cast<int32_t>(scene.noise_amplitude);
        sample = std::clamp<int32_t>(sample, 0, kFullScale);
      }
      if (index < 4) sample = static_cast<int32_t>((request.sequence >> (8 * index)) & 0xFF) << 2;
      if (wide) {
        out[2 * index] = static_cast<uint8_t>(sample & 0xFF);
        out[2 * index + 1] = static_cast<uint8_t>(sample >> 8);
      } else {
        out[index] = static_cast<uint8_t>(sample >> 2);
      }
    }
  }
}

}  // namespace quorix::emulator
