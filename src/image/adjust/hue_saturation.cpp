// Hue rotation and saturation in integer arithmetic on a hexagonal hue circle: each pixel is
// split into lightness, chroma and a hue position in 1/255 of a sixth, the hue is turned and the
// chroma rescaled, then the pixel is rebuilt.
#include <algorithm>

#include "image/adjust/adjust_kernels.h"
#include "image/adjust/hue_saturation_tables.h"
#include "image/adjust/sample_access.h"

namespace quorix {
namespace {

using adjust::HueSaturationTables;
using adjust::LoadSample;
using adjust::ParamsAs;
using adjust::SignificantBits;
using adjust::StoreSample;

struct Rotation {
  const HueSaturationTables* tables;
  const int16_t* chroma_curve;  // K for the block's saturation
  int32_t whole_sixths;         // hue shift div 255
  int32_t part_sixth;           // hue shift mod 255
};

// One 8-bit pixel, channels blue, green, red, in place.
inline void RotatePixel(const Rotation& rot, int32_t& blue, int32_t& green, int32_t& red) {
  // The largest channel picks the pair of sixths; t is the signed position from its centre.
  int32_t base, t, high, low;
  const int32_t larger = red >= green ? red : green;
  if (blue > larger) {
    base = 5, t = red - green, high = blue, low = std::min(red, green);
  } else if (red >= green) {
    base = 1, t = green - blue, high = red, low = std::min(green, blue);
  } else {
    base = 3, t = blue - red, high = green, low = std::min(red, blue);
  }
  const int32_t chroma = high - low;
  const int32_t lightness = high + low;  // 0..510
  int32_t sixth = base;
  int32_t position = t;
  if (t < 0) {
    sixth = base - 1;
    position = t + chroma;
  }
  const int32_t new_chroma =
      std::min<int32_t>(rot.tables->lightness_limit[lightness], rot.chroma_curve[chroma]);
  const int32_t n = (lightness - new_chroma) >> 1;
  const int32_t w = ((lightness + new_chroma) >> 1) - n;
  if (chroma == 0) {
    blue = green = red = n;
    return;
  }
  // Position within the sixth in 1/255 steps, then turned.
  int32_t q = ((position * rot.tables->reciprocal[chroma] + 32768) >> 16) + rot.part_sixth;
  sixth += rot.whole_sixths;
  if (q > 254) {
    ++sixth;
    q -= 255;
  }
  const int32_t u = (w * q + 128) >> 8;
  switch (sixth % 6) {
    case 0:
      red = n + w, green = n, blue = n + w - u;
      break;
    case 1:
      red = n + w, green = n + u, blue = n;
      break;
    case 2:
      red = n + w - u, green = n + w, blue = n;
      break;
    case 3:
      red = n, green = n + w, blue = n + u;
      break;
    case 4:
      red = n, green = n + w - u, blue = n + w;
      break;
    default:
      red = n + u, green = n, blue = n + w;
      break;
  }
}

Rotation RotationFor(const HueSaturationParams& p) {
  const HueSaturationTables& tables = adjust::SharedHueSaturationTables();
  const int32_t shift = adjust::HueShiftForDegrees(p.hue);
  return {&tables, tables.ChromaCurve(p.saturation).data(), shift / 255, shift % 255};
}

// Walks the pixels; `shift` moves 16-bit channels to 8 bits and back (their low bits become 0).
template <typename Sample>
int32_t HueSaturation(const KernelArgs& args) {
  const auto* p = ParamsAs<HueSaturationParams>(args);
  if (p == nullptr || !adjust::BothHold<Sample>(args, 3)) return 0;
  constexpr int32_t kSize = sizeof(Sample);
  const Rotation rot = RotationFor(*p);
  const int32_t shift = sizeof(Sample) == 1 ? 0 : SignificantBits(p->sample_bits) - 8;
  // Channels above 2^B - 1 count as the top level so that no table is read past its end.
  const auto load = [=](const uint8_t* at) {
    return std::min(LoadSample<Sample>(at) >> shift, 255);
  };
  for (int32_t row = 0; row < args.height(); ++row) {
    const uint8_t* src = args.SourceRow(row);
    uint8_t* dst = args.DestinationRow(row);
    for (int32_t x = 0; x < args.width(); ++x) {
      int32_t blue = load(src);
      int32_t green = load(src + kSize);
      int32_t red = load(src + 2 * kSize);
      RotatePixel(rot, blue, green, red);
      StoreSample<Sample>(dst, blue << shift);
      StoreSample<Sample>(dst + kSize, green << shift);
      StoreSample<Sample>(dst + 2 * kSize, red << shift);
      src += args.src_bytes_per_pixel;
      dst += args.dst_bytes_per_pixel;
    }
  }
  return 1;
}

}  // namespace

int32_t HueSaturation24(const KernelArgs& args) {
  return HueSaturation<uint8_t>(args);
}
// The hue is read in degrees here too, so a setting turns the colours the same way in every
// colour mode.
int32_t HueSaturation48(const KernelArgs& args) {
  return HueSaturation<uint16_t>(args);
}

}  // namespace quorix
