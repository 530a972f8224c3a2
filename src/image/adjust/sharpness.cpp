// Sharpness: an unsharp mask with a 4 x 4 box blur. Reads the work copy (source) and writes the
// finished image (destination), so no result depends on a pixel already sharpened.
#include <algorithm>
#include <vector>

#include "image/adjust/adjust_kernels.h"
#include "image/adjust/sample_access.h"

namespace quorix {
namespace {

using adjust::LoadSample;
using adjust::ParamsAs;
using adjust::SampleMax;
using adjust::StoreSample;

// T(k) = a x (k - M) / 10, truncated toward zero, for k = 0 .. 2M + 1: the correction for a
// sample that differs from its blur by k - M.
std::vector<int32_t> SharpenTable(int32_t amount, int32_t top) {
  std::vector<int32_t> table(static_cast<size_t>(2 * top + 2));
  for (int32_t k = 0; k <= 2 * top + 1; ++k) table[k] = amount * (k - top) / 10;
  return table;
}

template <typename Sample>
int32_t Sharpen(const KernelArgs& args, int32_t channels) {
  const auto* p = ParamsAs<SingleValueParams>(args);
  if (p == nullptr) return 0;
  constexpr int32_t kSize = sizeof(Sample);
  const int32_t top = SampleMax<Sample>(p->sample_bits);
  const auto table = SharpenTable(std::clamp(p->value, 0, 30), top);
  const int32_t last_index = 2 * top + 1;
  const int32_t sbpp = args.src_bytes_per_pixel;
  // Pixels two or more from every edge; the 4 x 4 block spans rows y-2..y+1, columns x-2..x+1.
  for (int32_t y = 2; y < args.height() - 2; ++y) {
    uint8_t* dst = args.DestinationRow(y) + 2 * args.dst_bytes_per_pixel;
    for (int32_t x = 2; x < args.width() - 2; ++x) {
      for (int32_t c = 0; c < channels; ++c) {
        int32_t sum = 0;
        for (int32_t dy = -2; dy <= 1; ++dy) {
          const uint8_t* block = args.SourceRow(y + dy) + (x - 2) * sbpp + c * kSize;
          for (int32_t dx = 0; dx < 4; ++dx) sum += LoadSample<Sample>(block + dx * sbpp);
        }
        const int32_t blurred = sum >> 4;
        const int32_t v = LoadSample<Sample>(args.SourceRow(y) + x * sbpp + c * kSize);
        // Out-of-range samples (above 2^B - 1) must not index past the table.
        const int32_t k = std::clamp(v + top - blurred, 0, last_index);
        StoreSample<Sample>(dst + c * kSize, std::clamp(v + table[k], 0, top));
      }
      dst += args.dst_bytes_per_pixel;
    }
  }
  return 1;
}

}  // namespace

int32_t Sharpness8(const KernelArgs& args) {
  return Sharpen<uint8_t>(args, 1);
}
int32_t Sharpness16(const KernelArgs& args) {
  return Sharpen<uint16_t>(args, 1);
}
int32_t SharpnessColor24(const KernelArgs& args) {
  return Sharpen<uint8_t>(args, 3);
}
int32_t SharpnessColor48(const KernelArgs& args) {
  return Sharpen<uint16_t>(args, 3);
}

}  // namespace quorix
