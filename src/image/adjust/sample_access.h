// Sample loads, stores and walks shared by the adjustment kernels, for 8-bit samples and 16-bit
// little-endian words alike.
#pragma once

#include <algorithm>
#include <cstdint>

#include "image/kernel.h"
#include "image/kernels/sample_access.h"

namespace quorix::adjust {

template <typename Sample>
inline int32_t LoadSample(const uint8_t* p) {
  if constexpr (sizeof(Sample) == 1) {
    return *p;
  } else {
    return LoadSample16(p);
  }
}

template <typename Sample>
inline void StoreSample(uint8_t* p, int32_t v) {
  if constexpr (sizeof(Sample) == 1) {
    *p = static_cast<uint8_t>(v);
  } else {
    StoreSample16(p, static_cast<uint16_t>(v));
  }
}

// Significant bits of a 16-bit sample as the parameter blocks carry them, limited to 8..16.
inline int32_t SignificantBits(int32_t bits) {
  return std::clamp(bits, 8, 16);
}

// Largest sample value: 255 for 8-bit samples, 2^B - 1 for 16-bit samples.
template <typename Sample>
inline int32_t SampleMax(int32_t sample_bits) {
  if constexpr (sizeof(Sample) == 1) {
    return 255;
  } else {
    return (1 << SignificantBits(sample_bits)) - 1;
  }
}

// Calls f(sample) for the first `channels` samples of every pixel of the rectangle and stores
// what it returns at the same place of the destination block.
template <typename Sample, typename Map>
inline void MapSamples(const KernelArgs& args, int32_t channels, Map&& map) {
  constexpr int32_t kSize = sizeof(Sample);
  const int32_t width = args.width();
  for (int32_t row = 0; row < args.height(); ++row) {
    const uint8_t* src = args.SourceRow(row);
    uint8_t* dst = args.DestinationRow(row);
    for (int32_t x = 0; x < width; ++x) {
      for (int32_t c = 0; c < channels; ++c) {
        StoreSample<Sample>(dst + c * kSize, map(LoadSample<Sample>(src + c * kSize)));
      }
      src += args.src_bytes_per_pixel;
      dst += args.dst_bytes_per_pixel;
    }
  }
}

// Replaces each sample by its table entry; samples past the table take its last entry.
template <typename Sample, typename Entry>
inline void ApplyTable(const KernelArgs& args, int32_t channels, const Entry* table,
                       int32_t table_size) {
  const int32_t last = table_size - 1;
  MapSamples<Sample>(args, channels,
                     [=](int32_t v) { return static_cast<int32_t>(table[std::min(v, last)]); });
}

// Whether the source pixels, and the destination pixels, hold `channels` samples of this size: a
// kernel run on a buffer of another format then does nothing instead of reaching past a row.
template <typename Sample>
inline bool SourceHolds(const KernelArgs& args, int32_t channels) {
  return args.src_bytes_per_pixel >= channels * static_cast<int32_t>(sizeof(Sample));
}
template <typename Sample>
inline bool BothHold(const KernelArgs& args, int32_t channels) {
  return SourceHolds<Sample>(args, channels) &&
         args.dst_bytes_per_pixel >= channels * static_cast<int32_t>(sizeof(Sample));
}

template <typename T>
inline const T* ParamsAs(const KernelArgs& args) {
  return static_cast<const T*>(args.params);
}

}  // namespace quorix::adjust
