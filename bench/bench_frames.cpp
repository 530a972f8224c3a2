/*
 * Builds the benchmark frames. FillScene writes a deterministic scene of diagonal gradients that
 * flip inside alternating 64-pixel checker squares. SceneFrame fills one frame per depth on first
 * request and keeps it in a function-local map for the rest of the process. NoisySceneFrame keeps
 * a separate map and adds fixed-seed noise to its own copy, so the clean frames stay untouched.
 * Levels run 0..1023; 16-bit samples store them whole and 8-bit samples store them divided by 4.
 */
#include "bench_frames.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>

#include "image/kernels/sample_access.h"

namespace quorix::bench {
namespace {

// Scene level 0..1023 at (row, column, channel): diagonal gradients with a coarse checker.
int32_t SceneLevel(int32_t row, int32_t column, int32_t channel) {
  // Each channel weights row and column differently, so the channels never share a gradient; e.g.
  // row 10, column 84, channel 0 gives 10 + 252 = 262, and since 84 / 64 = 1 makes the square odd,
  // the result is 1023 - 262 = 761.
  const int32_t gradient = (row * (channel + 1) + column * (3 - channel)) % 1024;
  const bool checker = ((row / 64) + (column / 64)) % 2 == 0;
  return checker ? gradient : 1023 - gradient;
}

}  // namespace

void FillScene(CImageBuffer& buffer, int32_t bits_per_pixel) {
  if (buffer.Create(kWidth, kHeight, bits_per_pixel) != 1) {
    throw std::runtime_error("cannot make a benchmark frame");
  }
  // 16, 48 and 64 bpp hold two-byte samples; every other depth holds one byte per sample.
  const bool wide = bits_per_pixel == 16 || bits_per_pixel == 48 || bits_per_pixel == 64;
  // For 32 and 64 bpp only the first three samples of each pixel are written.
  const int32_t channels = bits_per_pixel <= 16 ? 1 : 3;
  const int32_t bytes = buffer.bytes_per_pixel();
  for (int32_t row = 0; row < kHeight; ++row) {
    uint8_t* p = buffer.bits() + static_cast<ptrdiff_t>(row) * buffer.stride();
    for (int32_t column = 0; column < kWidth; ++column, p += bytes) {
      for (int32_t c = 0; c < channels; ++c) {
        // Mosaics take the colour of their site from the column and row parity.
        const int32_t level = SceneLevel(row, column, channels == 1 ? (row & 1) + (column & 1) : c);
        if (wide) {
          StoreSample16(p + 2 * c, static_cast<uint16_t>(level));
        } else {
          // Shifting by 2 maps 0..1023 onto 0..255.
          p[c] = static_cast<uint8_t>(level >> 2);
        }
      }
    }
  }
}

CImageBuffer& SceneFrame(int32_t bits_per_pixel) {
  static std::map<int32_t, std::unique_ptr<CImageBuffer>> frames;
  // operator[] inserts an empty pointer for a new depth, which is what the test below detects.
  auto& frame = frames[bits_per_pixel];
  if (!frame) {
    frame = std::make_unique<CImageBuffer>();
    FillScene(*frame, bits_per_pixel);
  }
  return *frame;
}

CImageBuffer& NoisySceneFrame(int32_t bits_per_pixel) {
  static std::map<int32_t, std::unique_ptr<CImageBuffer>> frames;
  auto& frame = frames[bits_per_pixel];
  if (frame) return *frame;
  frame = std::make_unique<CImageBuffer>();
  FillScene(*frame, bits_per_pixel);
  const bool wide = bits_per_pixel == 16 || bits_per_pixel == 48;
  // Samples per row, including every sample of each pixel; e.g. 48 bpp gives 1360 * 6 / 2 = 4080.
  const int32_t samples = kWidth * frame->bytes_per_pixel() / (wide ? 2 : 1);
  // A fixed seed gives the same noise in every process and every run.
  uint32_t state = 12345;
  // Two uniform steps of up to 4 levels: a noise that peaks at zero, like a sensor's.
  auto noise = [&state] {
    int32_t sum = 0;
    for (int i = 0; i < 2; ++i) {
      state = state * 1664525u + 1013904223u;
      // The top byte modulo 9 gives 0..8, so each step adds -4..4 and the pair -8..8, most often
      // near 0.
      sum += static_cast<int32_t>((state >> 24) % 9) - 4;
    }
    return sum;
  };
  for (int32_t row = 0; row < kHeight; ++row) {
    uint8_t* p = frame->bits() + static_cast<ptrdiff_t>(row) * frame->stride();
    for (int32_t i = 0; i < samples; ++i) {
      if (wide) {
        // The clamp keeps noisy levels inside 0..1023.
        const int32_t level = std::clamp(LoadSample16(p + 2 * i) + noise(), 0, 1023);
        StoreSample16(p + 2 * i, static_cast<uint16_t>(level));
      } else {
        // 8-bit samples hold levels / 4: the same noise in their scale.
        const int32_t level = std::clamp(p[i] * 4 + noise(), 0, 1023);
        p[i] = static_cast<uint8_t>(level >> 2);
      }
    }
  }
  return *frame;
}

}  // namespace quorix::bench
