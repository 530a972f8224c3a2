// The image adjustment and measurement kernels that ConvertFrame runs, with their parameter
// blocks. Each kernel has the one kernel signature (image/kernel.h) and runs through RunKernel.
// Adjusters work in place (source and destination may be the same buffer), except the sharpness
// kernels, which read a separate work copy. Colour variants adjust the first three channels
// (blue, green, red) and never touch a fourth.
#pragma once

#include <cstdint>

#include "image/kernel.h"

namespace quorix {

// Gray-filter block: per-site gains (128 = unity) and offsets on the raw mosaic. MeasureGrayGains
// writes its gains back into the same block.
struct GrayFilterParams {
  int32_t bayer_mode = 0;  // after the mirror remap (RemapBayerMode)
  int32_t gain_r = 128;
  int32_t gain_g1 = 128;
  int32_t gain_g2 = 128;
  int32_t gain_b = 128;
  int32_t offset_r = 0;
  int32_t offset_g1 = 0;
  int32_t offset_g2 = 0;
  int32_t offset_b = 0;
  int32_t sample_bits = 8;  // 8 for 8-bit mosaics, 10 for the word mode
};

// Block of the hue and saturation kernels.
struct HueSaturationParams {
  int32_t hue = 0;  // degrees, -360 to 360
  int32_t reserved = 0;
  int32_t saturation = 0;  // -255 to 255
  int32_t sample_bits = 10;
};

// Block of the gamma, contrast, sharpness and brightness kernels.
struct SingleValueParams {
  int32_t value = 0;
  int32_t sample_bits = 10;  // significant bits of a 16-bit sample; ignored for 8-bit data
};

// What the white-balance measurement writes into `extra`: the new Bayer gains in the order
// blue, green, red (100 = unity). Not capped here.
struct WhiteBalanceGains {
  int32_t blue = 100;
  int32_t green = 100;
  int32_t red = 100;
};

// Gray filter on the raw mosaic, 8-bit (mode 0) and 16-bit (mode 1). Params: GrayFilterParams.
int32_t GrayFilter8(const KernelArgs& args);
int32_t GrayFilter16(const KernelArgs& args);

// Gray gains that level the four sites, 8- or 16-bit by the source's bytes per pixel. Params:
// GrayFilterParams, whose gains it replaces. Returns 1 when it measured, 0 when some site had no
// usable sample (the block is then unchanged).
int32_t MeasureGrayGains(const KernelArgs& args);

// White balance: params the demosaic block (DemosaicParams, image/kernels/demosaic.h; only its
// Bayer mode is read), extra WhiteBalanceGains. Returns 1 when it measured, 0 when a colour's mean
// is 0 (the gains in extra are then left as they were).
int32_t MeasureWhiteBalance8(const KernelArgs& args);
int32_t MeasureWhiteBalance16(const KernelArgs& args);
// The gains of that measurement from the sums and counts of the samples of each colour (indexed
// by BayerColor): 0, and the gains unchanged, when a colour sums to 0.
int32_t WhiteBalanceFromSums(const uint64_t (&sum)[3], const uint64_t (&count)[3],
                             WhiteBalanceGains* gains);

// Integer mean of the rectangle on an 8-bit scale (16-bit samples: low byte of sample >> 2);
// 0 for an empty rectangle. No params.
int32_t MeasureMean8(const KernelArgs& args);
int32_t MeasureMean16(const KernelArgs& args);

// Hue rotation and saturation. Params: HueSaturationParams.
int32_t HueSaturation24(const KernelArgs& args);  // 3 or 4 bytes per pixel
int32_t HueSaturation48(const KernelArgs& args);  // 6 or 8 bytes per pixel

// The curves below take SingleValueParams. Variants by sample format: 8 = 8-bit gray, 16 = 16-bit
// gray, Color24 = 8-bit channels (3 or 4 bytes per pixel), Color48 = 16-bit channels (6 or 8).
int32_t Gamma8(const KernelArgs& args);
int32_t Gamma16(const KernelArgs& args);
int32_t GammaColor24(const KernelArgs& args);
int32_t GammaColor48(const KernelArgs& args);

int32_t Contrast8(const KernelArgs& args);
int32_t Contrast16(const KernelArgs& args);
int32_t ContrastColor24(const KernelArgs& args);
int32_t ContrastColor48(const KernelArgs& args);

// Source: the work copy; destination: the finished image (never the same buffer).
int32_t Sharpness8(const KernelArgs& args);
int32_t Sharpness16(const KernelArgs& args);
int32_t SharpnessColor24(const KernelArgs& args);
int32_t SharpnessColor48(const KernelArgs& args);
// The same, each blur added up afresh per pixel: the yardstick the kernels above (running sums)
// are tested against bit for bit.
int32_t Sharpness8Reference(const KernelArgs& args);
int32_t Sharpness16Reference(const KernelArgs& args);
int32_t SharpnessColor24Reference(const KernelArgs& args);
int32_t SharpnessColor48Reference(const KernelArgs& args);

int32_t Brightness8(const KernelArgs& args);
int32_t Brightness16(const KernelArgs& args);
int32_t BrightnessColor24(const KernelArgs& args);
int32_t BrightnessColor48(const KernelArgs& args);

}  // namespace quorix
