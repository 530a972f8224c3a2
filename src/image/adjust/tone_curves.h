// The per-sample curves of the gamma, contrast and brightness steps, for callers that combine
// them into one table (the frame conversion's fused steps).
#pragma once

#include <cstdint>
#include <vector>

namespace quorix::adjust {

// Gamma table over every sample value: 256 entries for 8-bit samples (`limit_exponent` as the
// 24-bit colour variant does), 2^B entries for 16-bit samples of B significant bits.
std::vector<int32_t> GammaTable8(int32_t gamma, bool limit_exponent);
std::vector<int32_t> GammaTable16(int32_t gamma, int32_t sample_bits);
// Contrast table over the 2^bits sample values (bits 8 for 8-bit samples).
std::vector<int32_t> ContrastTable(int32_t contrast, int32_t bits);
// The single-precision brightness factor: trunc(v x factor) within 0 .. top.
float BrightnessFactor(int32_t brightness);

}  // namespace quorix::adjust
