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

// The per-frame part: the correction table and the sample range.
struct SharpenSetup {
  std::vector<int32_t> table;
  int32_t top;

  // Sharpened sample from its work-copy value v and its blur b: v + T(v + M - b), within 0..M.
  // Out-of-range samples (above 2^B - 1) must not index past the table.
  int32_t Apply(int32_t v, int32_t blurred) const {
    const int32_t k = std::clamp(v + top - blurred, 0, 2 * top + 1);
    return std::clamp(v + table[static_cast<size_t>(k)], 0, top);
  }
};

template <typename Sample>
SharpenSetup MakeSetup(const SingleValueParams& p) {
  const int32_t top = SampleMax<Sample>(p.sample_bits);
  return {SharpenTable(std::clamp(p.value, 0, 30), top), top};
}

// Reference: every pixel two or more from each edge gets the mean of the 4 x 4 work-copy block
// over rows y-2..y+1 and columns x-2..x+1, added up afresh.
template <typename Sample, int32_t kChannels>
int32_t SharpenReference(const KernelArgs& args) {
  const auto* p = ParamsAs<SingleValueParams>(args);
  if (p == nullptr || !adjust::BothHold<Sample>(args, kChannels)) return 0;
  constexpr int32_t kSize = sizeof(Sample);
  const SharpenSetup setup = MakeSetup<Sample>(*p);
  const int32_t sbpp = args.src_bytes_per_pixel;
  for (int32_t y = 2; y < args.height() - 2; ++y) {
    uint8_t* dst = args.DestinationRow(y) + 2 * args.dst_bytes_per_pixel;
    for (int32_t x = 2; x < args.width() - 2; ++x) {
      for (int32_t c = 0; c < kChannels; ++c) {
        int32_t sum = 0;
        for (int32_t dy = -2; dy <= 1; ++dy) {
          const uint8_t* block = args.SourceRow(y + dy) + (x - 2) * sbpp + c * kSize;
          for (int32_t dx = 0; dx < 4; ++dx) sum += LoadSample<Sample>(block + dx * sbpp);
        }
        const int32_t v = LoadSample<Sample>(args.SourceRow(y) + x * sbpp + c * kSize);
        StoreSample<Sample>(dst + c * kSize, setup.Apply(v, sum >> 4));
      }
      dst += args.dst_bytes_per_pixel;
    }
  }
  return 1;
}

// The same result from running sums: per column the sum of the four rows y-2..y+1, moved down one
// row at a time, and along the row the sum of four such column sums, moved one column at a time.
template <typename Sample, int32_t kChannels>
int32_t SharpenRunningSums(const KernelArgs& args) {
  const auto* p = ParamsAs<SingleValueParams>(args);
  if (p == nullptr || !adjust::BothHold<Sample>(args, kChannels)) return 0;
  const int32_t width = args.width();
  const int32_t height = args.height();
  if (width < 5 || height < 5) return 1;
  constexpr int32_t kSize = sizeof(Sample);
  const SharpenSetup setup = MakeSetup<Sample>(*p);
  const int32_t sbpp = args.src_bytes_per_pixel;
  const auto sample = [&](const uint8_t* row, int32_t x, int32_t c) {
    return LoadSample<Sample>(row + x * sbpp + c * kSize);
  };
  std::vector<int32_t> column_sum(static_cast<size_t>(width) * kChannels, 0);
  for (int32_t r = 0; r < 4; ++r) {
    const uint8_t* row = args.SourceRow(r);
    for (int32_t x = 0; x < width; ++x) {
      for (int32_t c = 0; c < kChannels; ++c) column_sum[x * kChannels + c] += sample(row, x, c);
    }
  }
  for (int32_t y = 2; y < height - 2; ++y) {
    if (y > 2) {
      const uint8_t* entering = args.SourceRow(y + 1);
      const uint8_t* leaving = args.SourceRow(y - 3);
      for (int32_t x = 0; x < width; ++x) {
        for (int32_t c = 0; c < kChannels; ++c) {
          column_sum[x * kChannels + c] += sample(entering, x, c) - sample(leaving, x, c);
        }
      }
    }
    const uint8_t* centre = args.SourceRow(y);
    uint8_t* dst = args.DestinationRow(y) + 2 * args.dst_bytes_per_pixel;
    int32_t window[kChannels];
    for (int32_t c = 0; c < kChannels; ++c) {
      window[c] = column_sum[c] + column_sum[kChannels + c] + column_sum[2 * kChannels + c] +
                  column_sum[3 * kChannels + c];
    }
    for (int32_t x = 2; x < width - 2; ++x) {
      for (int32_t c = 0; c < kChannels; ++c) {
        if (x > 2)
          window[c] += column_sum[(x + 1) * kChannels + c] - column_sum[(x - 3) * kChannels + c];
        StoreSample<Sample>(dst + c * kSize, setup.Apply(sample(centre, x, c), window[c] >> 4));
      }
      dst += args.dst_bytes_per_pixel;
    }
  }
  return 1;
}

}  // namespace

int32_t Sharpness8(const KernelArgs& args) {
  return SharpenRunningSums<uint8_t, 1>(args);
}
int32_t Sharpness16(const KernelArgs& args) {
  return SharpenRunningSums<uint16_t, 1>(args);
}
int32_t SharpnessColor24(const KernelArgs& args) {
  return SharpenRunningSums<uint8_t, 3>(args);
}
int32_t SharpnessColor48(const KernelArgs& args) {
  return SharpenRunningSums<uint16_t, 3>(args);
}

int32_t Sharpness8Reference(const KernelArgs& args) {
  return SharpenReference<uint8_t, 1>(args);
}
int32_t Sharpness16Reference(const KernelArgs& args) {
  return SharpenReference<uint16_t, 1>(args);
}
int32_t SharpnessColor24Reference(const KernelArgs& args) {
  return SharpenReference<uint8_t, 3>(args);
}
int32_t SharpnessColor48Reference(const KernelArgs& args) {
  return SharpenReference<uint16_t, 3>(args);
}

}  // namespace quorix
