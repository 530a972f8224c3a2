// The optimised pipeline kernels. They are written once as plain loops over short row pieces held
// in local arrays, shaped so that the compiler turns them into vector code, and built twice: for
// the x86-64 baseline (SSE2) and with AVX2 (fast_kernels_avx2.cpp), chosen at run time
// (image/fast/kernel_path.h). Every one matches its reference kernel bit for bit.
//
// Each works on a range of memory rows of the kernel's rectangle, so that a frame can be split
// into row bands on worker threads; bands of one step never write the same row.
#pragma once

#include <cstdint>

#include "image/kernel.h"

namespace quorix::fast {

// Demosaic of the interior (rows and columns 2 .. size - 3 of the rectangle). The gain factors
// are trunc(gain x 1.28) and must not exceed kMaxDemosaicFactor (gain 1599); larger ones go to
// the reference kernel.
constexpr int64_t kMaxDemosaicFactor = 2047;
struct DemosaicStep {
  int32_t bayer_mode = 0;
  uint32_t red_factor = 128;
  uint32_t blue_factor = 128;
  // With it, for pictures of at least 8 x 8, the row range may take in the outer rows and each
  // row gets its outer columns too, so that no separate border pass is needed.
  bool whole_picture = false;
};

// Per-sample work on a picture of `bytes_per_pixel` (1, 2: gray; 3, 4: 8-bit colour; 6, 8:
// 16-bit colour), source and destination of the same format (the same buffer or not):
// optionally hue and saturation (colour only), then optionally a table over 0 .. top. The fourth
// sample of a 4-sample pixel is the source's (the destination is never read).
struct ToneStep {
  int32_t top = 255;           // largest sample: 255, or 2^B - 1 for 16-bit samples
  int32_t shift = 0;           // B - 8 for 16-bit colour: hue and saturation work on 8 bits
  bool rotate = false;         // hue and saturation
  int32_t whole_sixths = 0;    // hue shift div 255
  int32_t part_sixth = 0;      // hue shift mod 255
  int32_t chroma_scale = 256;  // saturation + 256
  const int32_t* reciprocal = nullptr;  // floor(255 x 65536 / C), C = 0..255 (entry 0 unused)
  const int32_t* curve = nullptr;       // top + 1 entries, or null for none
  // A 16-bit sample above top: with a curve that only brightens it is multiplied by the factor
  // (limited to top), with any other curve it takes the last entry.
  bool wild_multiplies = false;
  float wild_factor = 1.0F;
};

// Unsharp mask from the 4 x 4 box blur: the source holds the toned rows (a work copy of the
// picture, or a window of rows whose rectangle places them), the destination is the picture.
// Optionally brightness after it. With write_borders the two outer rows and columns of the
// destination get the (brightened) source; otherwise they are not written. The fourth sample of
// a 4-sample pixel stays as the destination has it: every step before keeps the picture's, so
// the window's own may be anything, or the window may leave it out (3-sample source pixels for a
// destination of 4).
struct SharpenStep {
  int32_t amount = 0;  // 0 .. 30
  int32_t top = 255;
  bool brighten = false;
  float factor = 1.0F;
  bool write_borders = false;
  // No source sample exceeds top (it comes from the demosaic or the tone step), so the kernel
  // need not look for one.
  bool source_in_range = false;
};

struct KernelSet {
  const char* name;
  void (*demosaic8)(const KernelArgs& args, const DemosaicStep& step, int32_t first_row,
                    int32_t end_row);
  void (*demosaic16)(const KernelArgs& args, const DemosaicStep& step, int32_t first_row,
                     int32_t end_row);
  // False (nothing done) for a pixel format it does not know.
  // The two outer rows and columns on each side; false (nothing done) for pictures smaller than
  // 8 x 8, which the reference kernel handles.
  bool (*demosaic_edge8)(const KernelArgs& args, const DemosaicStep& step);
  bool (*demosaic_edge16)(const KernelArgs& args, const DemosaicStep& step);
  bool (*tone)(const KernelArgs& args, const ToneStep& step, int32_t first_row, int32_t end_row);
  bool (*sharpen)(const KernelArgs& args, const SharpenStep& step, int32_t first_row,
                  int32_t end_row);
  // 24 or 32 bpp to 8 bpp: (30 red + 59 green + 11 blue) / 100.
  void (*color_to_gray)(const KernelArgs& args, int32_t first_row, int32_t end_row);
  // Adds the samples of source rows [first_row, end_row) of a 1- or 2-byte mosaic to
  // sums[row parity][column parity] (parities within the rectangle): what the white balance
  // measures, split so that bands can add their parts.
  void (*parity_sums8)(const KernelArgs& args, int32_t first_row, int32_t end_row,
                       uint64_t (&sums)[2][2]);
  void (*parity_sums16)(const KernelArgs& args, int32_t first_row, int32_t end_row,
                        uint64_t (&sums)[2][2]);
};

const KernelSet& BaselineKernels();
#if defined(__x86_64__) || defined(__i386__)
const KernelSet& Avx2Kernels();
#endif

}  // namespace quorix::fast
