// Mean level of a window, for automatic exposure.
#include "image/adjust/adjust_kernels.h"
#include "image/adjust/sample_access.h"

namespace quorix {
namespace {

// 16-bit samples count on the 8-bit scale: the low byte of the sample shifted right by 2, as the
// preview shows them.
template <typename Sample>
int32_t Level(int32_t v) {
  if constexpr (sizeof(Sample) == 1) {
    return v;
  } else {
    return (v >> 2) & 0xFF;
  }
}

template <typename Sample>
int32_t WindowMean(const KernelArgs& args) {
  const int64_t count = static_cast<int64_t>(args.width()) * args.height();
  if (count <= 0 || !adjust::SourceHolds<Sample>(args, 1)) return 0;
  uint64_t sum = 0;
  for (int32_t row = 0; row < args.height(); ++row) {
    const uint8_t* src = args.SourceRow(row);
    for (int32_t x = 0; x < args.width(); ++x) {
      sum += static_cast<uint64_t>(Level<Sample>(adjust::LoadSample<Sample>(src)));
      src += args.src_bytes_per_pixel;
    }
  }
  return static_cast<int32_t>(sum / static_cast<uint64_t>(count));
}

}  // namespace

int32_t MeasureMean8(const KernelArgs& args) {
  return WindowMean<uint8_t>(args);
}
int32_t MeasureMean16(const KernelArgs& args) {
  return WindowMean<uint16_t>(args);
}

}  // namespace quorix
