#include "image/frame_conversion.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "image/adjust/adjust_kernels.h"
#include "image/adjust/auto_iris.h"
#include "image/adjust/hue_saturation_tables.h"
#include "image/adjust/tone_curves.h"
#include "image/bayer_layout.h"
#include "image/color_mode.h"
#include "image/conversion_workspace.h"
#include "image/fast/kernel_path.h"
#include "image/kernel_runner.h"
#include "image/kernels/color_to_gray.h"
#include "image/kernels/demosaic.h"
#include "image/kernels/spread_rows.h"
#include "image/mirror_frame.h"

namespace quorix {
namespace {

constexpr int32_t kUnityGrayGain = 128;
constexpr int32_t kMaxBayerGain = 400;
// Significant bits of the sensor's 16-bit samples, as the adjustment blocks carry them.
constexpr int32_t kSampleBits16 = 10;

// The adjustment kernels of one sample format, in the order the steps run.
struct AdjustmentKernels {
  PixelKernel gamma, contrast, sharpness, brightness;
};

// Mode 0 (8-bit gray), mode 1 (16-bit gray), modes 2 and 3 (8-bit channels), modes 4 and 5
// (16-bit channels): each kernel takes the pixel size from the runner.
const AdjustmentKernels& KernelsForMode(int32_t color_mode) {
  static constexpr AdjustmentKernels kVariants[4] = {
      {Gamma8, Contrast8, Sharpness8, Brightness8},
      {Gamma16, Contrast16, Sharpness16, Brightness16},
      {GammaColor24, ContrastColor24, SharpnessColor24, BrightnessColor24},
      {GammaColor48, ContrastColor48, SharpnessColor48, BrightnessColor48},
  };
  static constexpr int32_t kVariantOfMode[6] = {0, 1, 2, 2, 3, 3};
  return kVariants[kVariantOfMode[color_mode]];
}

// Kernel arguments over the whole of two buffers of one size, as RunKernel hands them over.
KernelArgs WholeImage(CImageBuffer& destination, const CImageBuffer& source) {
  KernelArgs args;
  args.dst = destination.bits();
  args.src = source.bits();
  args.src_rect = {0, 0, source.width(), source.height()};
  args.dst_bytes_per_pixel = destination.bytes_per_pixel();
  args.src_bytes_per_pixel = source.bytes_per_pixel();
  args.dst_stride = destination.stride();
  args.src_stride = source.stride();
  return args;
}

bool SameFormat(const CImageBuffer& a, const CImageBuffer& b) {
  return a.width() == b.width() && a.height() == b.height() &&
         a.bits_per_pixel() == b.bits_per_pixel();
}

// Runs step(first_row, end_row, band) over row bands of `rows` rows, one band per thread of the
// workspace, and returns when all are done.
template <typename Step>
void InNumberedBands(ConversionWorkspace& workspace, int32_t rows, const Step& step) {
  auto band = [&](int32_t index, int32_t bands) {
    const RowBand range = BandRows(rows, index, bands);
    if (range.first < range.end) step(range.first, range.end, index);
  };
  workspace.pool().RunBands(band);
}

// The same for steps that need not know their band.
template <typename Step>
void InBands(ConversionWorkspace& workspace, int32_t rows, const Step& step) {
  InNumberedBands(workspace, rows, [&](int32_t first, int32_t end, int32_t) { step(first, end); });
}

// Mirroring in bands of rows (or row pairs, when flipping), each band with its own scratch row.
void MirrorInBands(CImageBuffer& raw, bool mirror_horizontal, bool flip_vertical,
                   ConversionWorkspace& workspace) {
  if ((!mirror_horizontal && !flip_vertical) || raw.empty()) return;
  const auto row_bytes = static_cast<size_t>(raw.stride());
  uint8_t* scratch = workspace.RowScratches(row_bytes);
  InNumberedBands(workspace, MirrorUnits(raw, flip_vertical),
                  [&](int32_t first, int32_t end, int32_t band) {
                    MirrorUnitRange(raw, mirror_horizontal, flip_vertical, first, end,
                                    scratch + static_cast<size_t>(band) * row_bytes);
                  });
}

int32_t BayerPhase(const FilterSettings& filter, const AnalogSettings& analog,
                   const CImageBuffer& raw) {
  return RemapBayerMode(filter.bayer_mode, analog.mirror_v != 0, analog.mirror_h != 0, raw.width(),
                        raw.height());
}

void Notify(const ConversionServices& services) {
  if (services.refresh_image_dialog) services.refresh_image_dialog();
}

// Gray mode 1 on the raw mosaic of mode 0 or 1: per-site gains and offsets, measured first on
// request (1 measures once; a negative request, which the Image dialog sets, every frame).
void RunGrayFilter(int32_t color_mode, CImageBuffer& raw, FilterSettings& filter,
                   const AnalogSettings& analog, const ConversionServices& services) {
  const bool words = color_mode == kColorModeGray16;
  GrayFilterParams block{BayerPhase(filter, analog, raw),
                         filter.gray_gain_r,
                         filter.gray_gain_g1,
                         filter.gray_gain_g2,
                         filter.gray_gain_b,
                         filter.gray_offset_r,
                         filter.gray_offset_g1,
                         filter.gray_offset_g2,
                         filter.gray_offset_b,
                         words ? kSampleBits16 : 8};
  if (filter.gray_gain_auto_request != 0) {
    RunKernel(&raw, MeasureGrayGains, &raw, &block);
    filter.gray_gain_r = block.gain_r;
    filter.gray_gain_g1 = block.gain_g1;
    filter.gray_gain_g2 = block.gain_g2;
    filter.gray_gain_b = block.gain_b;
    filter.gray_offset_r = block.offset_r;
    filter.gray_offset_g1 = block.offset_g1;
    filter.gray_offset_g2 = block.offset_g2;
    filter.gray_offset_b = block.offset_b;
    Notify(services);
    filter.gray_gain_auto_request = filter.gray_gain_auto_request - 1;
  }
  // Offsets alone do not make the filter run.
  if (block.gain_r == kUnityGrayGain && block.gain_g1 == kUnityGrayGain &&
      block.gain_g2 == kUnityGrayGain && block.gain_b == kUnityGrayGain) {
    return;
  }
  RunKernel(&raw, words ? GrayFilter16 : GrayFilter8, &raw, &block);
}

// Whether steps 5 to 9 sharpen: the unsharp mask needs the work copy in the picture's format
// (made again only when that changed); without it the step is left out, as on the reference path.
bool SharpensPicture(const FilterSettings& filter, CImageBuffer& image,
                     CameraImageBuffers& buffers) {
  CImageBuffer& work = *buffers.work_copy;
  return filter.sharpness != 0 && (SameFormat(work, image) || work.CreateLike(&image) != 0);
}

// Steps 5 to 9, in place on the finished image.
void RunAdjustments(int32_t color_mode, CImageBuffer& image, const FilterSettings& filter,
                    CameraImageBuffers& buffers) {
  const bool colour = color_mode >= kColorModeColor24;
  const bool wide = color_mode >= kColorModeColor48;
  const int32_t hue = filter.hue;
  const int32_t saturation = filter.saturation;
  if (colour && (hue != 0 || saturation != 0)) {
    HueSaturationParams block{hue, 0, saturation, kSampleBits16};
    RunKernel(&image, wide ? HueSaturation48 : HueSaturation24, &image, &block);
  }
  const AdjustmentKernels& kernels = KernelsForMode(color_mode);
  if (const int32_t gamma = filter.gamma; gamma != 100) {
    SingleValueParams block{gamma, kSampleBits16};
    RunKernel(&image, kernels.gamma, &image, &block);
  }
  if (const int32_t contrast = filter.contrast; contrast != 0) {
    SingleValueParams block{contrast, kSampleBits16};
    RunKernel(&image, kernels.contrast, &image, &block);
  }
  if (SharpensPicture(filter, image, buffers)) {
    // The unsharp mask reads an unchanged copy, so no pixel sees an already sharpened neighbour.
    CImageBuffer& work = *buffers.work_copy;
    std::memcpy(work.bits(), image.bits(), image.byte_count());
    SingleValueParams block{filter.sharpness, kSampleBits16};
    RunKernel(&image, kernels.sharpness, &work, &block);
  }
  if (const int32_t brightness = filter.brightness; brightness != 0) {
    SingleValueParams block{brightness, kSampleBits16};
    RunKernel(&image, kernels.brightness, &image, &block);
  }
}

SampleFormat SampleFormatOfMode(int32_t color_mode) {
  static constexpr SampleFormat kFormats[6] = {SampleFormat::kGray8,   SampleFormat::kGray16,
                                               SampleFormat::kColor8,  SampleFormat::kColor8,
                                               SampleFormat::kColor16, SampleFormat::kColor16};
  return kFormats[color_mode];
}

// Output rows the fused tone-and-sharpen pass sharpens at a time; its window holds their toned
// rows and the two above and one below them, small enough to stay in the core's cache.
constexpr int32_t kSharpenPieceRows = 16;
constexpr int32_t kSharpenWindowRows = kSharpenPieceRows + 3;

size_t RoundUpToCacheLine(size_t bytes) {
  constexpr size_t kCacheLine = 64;
  return (bytes + kCacheLine - 1) / kCacheLine * kCacheLine;
}

// The optimised demosaic of one frame: the kernel of the mosaic's sample size with its
// arguments (destination the finished image, source the raw frame).
struct FastDemosaicRun {
  KernelArgs args;
  fast::DemosaicStep step;
  void (*rows)(const KernelArgs& args, const fast::DemosaicStep& step, int32_t first_row,
               int32_t end_row) = nullptr;
};

// Steps 5 to 9 with the optimised kernels, in row bands: hue and saturation with gamma,
// contrast (and brightness, when there is no sharpening) as one table; then the unsharp mask
// with brightness after it. With sharpening both run in one pass: each band tones a few rows at
// a time into its own window of scratch rows, which the unsharp mask reads while it writes the
// picture, so the toned picture never goes through memory as a whole. The rows just outside a
// band are toned first, before any band writes, since a neighbouring band overwrites them. Given
// `demosaic`, the window's rows come straight from the raw frame instead of from the picture, so
// the demosaiced picture never goes through memory either (the picture keeps its fourth samples,
// which every step keeps). The result is the same as step after step.
void RunFusedAdjustments(int32_t color_mode, CImageBuffer& image, const FilterSettings& filter,
                         bool sharpen, const FastDemosaicRun* demosaic,
                         ConversionWorkspace& workspace, const fast::KernelSet& kernels) {
  const bool colour = color_mode >= kColorModeColor24;
  const bool wide = ColorModeUsesWordSamples(color_mode);
  const int32_t hue = filter.hue;
  const int32_t saturation = filter.saturation;
  const int32_t gamma = filter.gamma;
  const int32_t contrast = filter.contrast;
  const int32_t sharpness = filter.sharpness;
  const int32_t brightness = filter.brightness;
  const bool rotate = colour && (hue != 0 || saturation != 0);
  const ToneCurve curve = workspace.Curve(SampleFormatOfMode(color_mode), kSampleBits16, gamma,
                                          contrast, sharpen ? 0 : brightness);
  const int32_t top = wide ? (1 << kSampleBits16) - 1 : 255;
  const int32_t height = image.height();
  const bool tones = rotate || curve.entries != nullptr;
  fast::ToneStep tone;
  tone.top = top;
  tone.shift = wide ? kSampleBits16 - 8 : 0;
  tone.rotate = rotate;
  if (rotate) {
    const adjust::HueSaturationTables& tables = adjust::SharedHueSaturationTables();
    const int32_t shift = adjust::HueShiftForDegrees(hue);
    tone.whole_sixths = shift / 255;
    tone.part_sixth = shift % 255;
    tone.chroma_scale = std::clamp(saturation, adjust::HueSaturationTables::kLowestSaturation,
                                   adjust::HueSaturationTables::kHighestSaturation) +
                        256;
    tone.reciprocal = tables.reciprocal.data();
  }
  tone.curve = curve.entries;
  tone.wild_multiplies = curve.wild_multiplies;
  tone.wild_factor = curve.factor;
  if (!sharpen) {
    if (!tones) return;
    const KernelArgs args = WholeImage(image, image);
    InBands(workspace, height,
            [&](int32_t first, int32_t end) { kernels.tone(args, tone, first, end); });
    return;
  }

  // The window's rows: as the picture's, but made by the demosaic they leave out the fourth
  // sample of a four-sample picture (every step keeps the picture's own, which the sharpen's
  // stores keep), so that less goes through the cache and the sharpen works on three samples.
  const bool three_sample_window = demosaic != nullptr && image.bytes_per_pixel() % 4 == 0;
  const int32_t window_pixel_bytes =
      three_sample_window ? image.bytes_per_pixel() / 4 * 3 : image.bytes_per_pixel();
  const size_t window_stride = three_sample_window
                                   ? RoundUpToCacheLine(static_cast<size_t>(image.width()) *
                                                        static_cast<size_t>(window_pixel_bytes))
                                   : static_cast<size_t>(image.stride());
  // `args` writing into `target`, whose row 0 stands for picture row `base`.
  const auto into_window = [&](KernelArgs args, uint8_t* target, int32_t base) {
    args.dst = target;
    args.dst_y = -base;
    args.dst_x = 0;
    args.dst_stride = static_cast<int32_t>(window_stride);
    args.dst_bytes_per_pixel = window_pixel_bytes;
    return args;
  };
  // Arguments over the picture whose source rows are those of `window`, where window row 0
  // stands for picture row `base`.
  const auto reading_window = [&](const uint8_t* window, int32_t base) {
    KernelArgs args = WholeImage(image, image);
    args.src = window;
    args.src_rect.top = -base;
    args.src_rect.bottom = height - base;
    args.src_stride = static_cast<int32_t>(window_stride);
    args.src_bytes_per_pixel = window_pixel_bytes;
    return args;
  };
  // Picture rows [first, end) toned into `target`, whose row 0 stands for picture row `base`.
  const auto tone_into = [&](uint8_t* target, int32_t base, int32_t first, int32_t end) {
    if (first >= end) return;
    if (demosaic != nullptr) {
      demosaic->rows(into_window(demosaic->args, target, base), demosaic->step, first, end);
      if (tones) {
        kernels.tone(into_window(reading_window(target, base), target, base), tone, first, end);
      }
      return;
    }
    if (!tones) {
      // The window has the picture's format and stride here.
      std::memcpy(target + static_cast<size_t>(first - base) * window_stride,
                  image.bits() + static_cast<size_t>(first) * window_stride,
                  static_cast<size_t>(end - first) * window_stride);
      return;
    }
    kernels.tone(into_window(WholeImage(image, image), target, base), tone, first, end);
  };
  // Per band: the window, then one row for the toned row just below the band.
  const size_t band_bytes = window_stride * (kSharpenWindowRows + 1);
  uint8_t* scratch = workspace.RowScratches(band_bytes);
  const auto window_of = [&](int32_t band) {
    return scratch + static_cast<size_t>(band) * band_bytes;
  };
  InNumberedBands(workspace, height, [&](int32_t first, int32_t end, int32_t band) {
    uint8_t* window = window_of(band);
    tone_into(window, first - 2, std::max(first - 2, 0), first);
    if (end < height) tone_into(window + kSharpenWindowRows * window_stride, end, end, end + 1);
  });

  fast::SharpenStep step;
  step.amount = std::clamp(sharpness, 0, 30);
  step.top = top;
  step.brighten = brightness != 0;
  step.factor = adjust::BrightnessFactor(brightness);
  step.write_borders = true;
  step.source_in_range = demosaic != nullptr || tones;
  InNumberedBands(workspace, height, [&](int32_t first, int32_t end, int32_t band) {
    uint8_t* window = window_of(band);
    const uint8_t* below = window + kSharpenWindowRows * window_stride;
    for (int32_t piece = first; piece < end; piece += kSharpenPieceRows) {
      const int32_t piece_end = std::min(piece + kSharpenPieceRows, end);
      const int32_t base = piece - 2;
      if (piece == first) {
        tone_into(window, base, piece, piece_end);
      } else {
        // The previous piece's last two rows and the row below it, toned already.
        std::memcpy(window, window + kSharpenPieceRows * window_stride, 3 * window_stride);
        tone_into(window, base, piece + 1, piece_end);
      }
      if (piece_end < end) {
        tone_into(window, base, piece_end, piece_end + 1);
      } else if (piece_end < height) {
        std::memcpy(window + static_cast<size_t>(piece_end - base) * window_stride, below,
                    window_stride);
      }
      kernels.sharpen(reading_window(window, base), step, piece, piece_end);
    }
  });
}

// The colour buffer that mode 2 to 5 demosaic into.
CImageBuffer* DemosaicTarget(int32_t color_mode, CameraImageBuffers& buffers) {
  return color_mode >= kColorModeColor24 ? buffers.FinishedImage(color_mode) : nullptr;
}

// White balance of the raw mosaic. On the optimised path each band sums its rows by site parity
// and the integer sums are added afterwards, so the gains are exactly those of the reference.
int32_t MeasureWhiteBalanceOf(CImageBuffer& source, DemosaicParams& layout,
                              WhiteBalanceGains& gains, const ConversionServices& services) {
  const bool words = source.bits_per_pixel() == 16;
  const fast::KernelSet* kernels = ActiveFastKernels();
  if (kernels == nullptr || services.workspace == nullptr ||
      source.bytes_per_pixel() != (words ? 2 : 1)) {
    return RunKernel(&source, words ? MeasureWhiteBalance16 : MeasureWhiteBalance8, &source,
                     &layout, &gains);
  }
  ConversionWorkspace& workspace = *services.workspace;
  constexpr int32_t kMostBands = 64;
  uint64_t band_sums[kMostBands][2][2] = {};
  const KernelArgs args = WholeImage(source, source);
  const auto sums_of = words ? kernels->parity_sums16 : kernels->parity_sums8;
  InNumberedBands(workspace, source.height(), [&](int32_t first, int32_t end, int32_t band) {
    sums_of(args, first, end, band_sums[band]);
  });
  const auto width = static_cast<uint64_t>(source.width());
  const auto height = static_cast<uint64_t>(source.height());
  uint64_t sum[3] = {};
  uint64_t count[3] = {};
  for (int32_t row = 0; row < 2; ++row) {
    for (int32_t column = 0; column < 2; ++column) {
      const auto site = static_cast<int32_t>(ColorSiteAt(layout.bayer_mode, row, column));
      for (int32_t band = 0; band < workspace.pool().thread_count(); ++band) {
        sum[site] += band_sums[band][row][column];
      }
      count[site] += (height + 1 - static_cast<uint64_t>(row)) / 2 *
                     ((width + 1 - static_cast<uint64_t>(column)) / 2);
    }
  }
  return WhiteBalanceFromSums(sum, count, &gains);
}

// The demosaic's block, with the white balance measured first when asked (the gains go into
// `filter`).
DemosaicParams BalancedDemosaicParams(CImageBuffer& source, FilterSettings& filter,
                                      const AnalogSettings& analog,
                                      const ConversionServices& services) {
  const int32_t phase = BayerPhase(filter, analog, source);
  if (filter.bayer_gain_auto != 0) {
    DemosaicParams layout{phase};  // the measurement reads only the Bayer mode
    WhiteBalanceGains gains{filter.bayer_gain_blue, filter.bayer_gain_green, filter.bayer_gain_red};
    // A black frame or a missing colour measures nothing: the previous gains stay.
    if (MeasureWhiteBalanceOf(source, layout, gains, services) != 0) {
      filter.bayer_gain_red = std::min(gains.red, kMaxBayerGain);
      filter.bayer_gain_green = std::min(gains.green, kMaxBayerGain);
      filter.bayer_gain_blue = std::min(gains.blue, kMaxBayerGain);
    }
    Notify(services);
    // The Image dialog arms a one-shot balance by setting all three.
    if (filter.bayer_gain_auto_once != 0 && filter.bayer_gain_auto_once_armed != 0) {
      filter.bayer_gain_auto = 0;
      filter.bayer_gain_auto_once = 0;
      filter.bayer_gain_auto_once_armed = 0;
    }
  }
  return {phase, filter.bayer_gain_red, filter.bayer_gain_green, filter.bayer_gain_blue};
}

// The optimised demosaic of `source` into `destination`, when this path and the formats allow it.
// Pictures of 8 x 8 or more get their border in the same rows.
std::optional<FastDemosaicRun> FastDemosaicOf(CImageBuffer& destination, const CImageBuffer& source,
                                              const DemosaicParams& block,
                                              const ConversionServices& services) {
  const fast::KernelSet* kernels = ActiveFastKernels();
  FastDemosaicRun run;
  if (kernels == nullptr || services.workspace == nullptr ||
      destination.width() != source.width() || destination.height() != source.height() ||
      !PrepareFastDemosaic(block, source.bytes_per_pixel(), destination.bytes_per_pixel(),
                           &run.step)) {
    return std::nullopt;
  }
  run.step.whole_picture = source.width() >= 8 && source.height() >= 8;
  run.args = WholeImage(destination, source);
  run.rows = source.bits_per_pixel() == 16 ? kernels->demosaic16 : kernels->demosaic8;
  return run;
}

// The demosaic as a step of its own: in bands on the optimised path, else the reference kernels.
void RunDemosaic(CImageBuffer& destination, CImageBuffer& source, DemosaicParams block,
                 const ConversionServices& services) {
  const bool words = source.bits_per_pixel() == 16;
  if (const std::optional<FastDemosaicRun> run =
          FastDemosaicOf(destination, source, block, services)) {
    InBands(*services.workspace, source.height(),
            [&](int32_t first, int32_t end) { run->rows(run->args, run->step, first, end); });
    if (run->step.whole_picture) return;
  } else {
    RunKernel(&destination, words ? DemosaicInner16 : DemosaicInner8, &source, &block);
  }
  RunKernel(&destination, words ? DemosaicEdge16 : DemosaicEdge8, &source, &block);
}

}  // namespace

void SpreadRawFrame(CImageBuffer& raw) {
  if (raw.empty() || raw.width() * raw.bytes_per_pixel() == raw.stride()) return;
  if (raw.bits_per_pixel() == 8) RunKernel(&raw, SpreadRows8, &raw, nullptr);
  if (raw.bits_per_pixel() == 16) RunKernel(&raw, SpreadRows16, &raw, nullptr);
}

int32_t DemosaicFrame(CImageBuffer* destination, CImageBuffer* source, FilterSettings& filter,
                      const AnalogSettings& analog, const ConversionServices& services) {
  if (destination == nullptr || source == nullptr || source->empty()) return 1;
  const DemosaicParams block = BalancedDemosaicParams(*source, filter, analog, services);
  RunDemosaic(*destination, *source, block, services);
  return 1;
}

void ConvertCameraFrame(int32_t color_mode, FilterSettings& filter, const AnalogSettings& analog,
                        CameraImageBuffers& buffers, const ConversionServices& given_services) {
  CImageBuffer* raw = buffers.RawBuffer(color_mode);
  if (raw == nullptr || raw->empty()) return;
  // Without the camera's workspace this frame gets one of its own, on this thread alone.
  std::optional<ConversionWorkspace> own_workspace;
  ConversionServices services_with_workspace;
  const ConversionServices* services_in_use = &given_services;
  if (given_services.workspace == nullptr) {
    own_workspace.emplace(1);
    services_with_workspace = given_services;
    services_with_workspace.workspace = &*own_workspace;
    services_in_use = &services_with_workspace;
  }
  const ConversionServices& services = *services_in_use;
  ConversionWorkspace& workspace = *services.workspace;

  // 1. Mirroring, in place through one row of scratch (per band on the optimised path).
  if (ActiveFastKernels() != nullptr) {
    MirrorInBands(*raw, analog.mirror_h != 0, analog.mirror_v != 0, workspace);
  } else {
    MirrorFrame(*raw, analog.mirror_h != 0, analog.mirror_v != 0,
                workspace.RowScratch(static_cast<size_t>(raw->stride())));
  }

  // 2. Automatic exposure: changes exposure or gain for later frames, never these pixels.
  if (services.auto_iris != nullptr) RunAutoIris(raw, analog.auto_iris, *services.auto_iris);

  // 3. Gray filter of the gray modes.
  if (color_mode == kColorModeGray8 || color_mode == kColorModeGray16) {
    const int32_t gray_mode = filter.gray_mode;
    if (gray_mode == 1) {
      RunGrayFilter(color_mode, *raw, filter, analog, services);
    } else if (gray_mode == 2 && color_mode == kColorModeGray8) {
      // Gray from a demosaiced colour picture. Mode 1 has no 8-bit frame or 24-bit buffer to
      // do this with, so there the frame stays the raw mosaic.
      DemosaicFrame(buffers.color24.get(), raw, filter, analog, services);
      RunKernel(raw, ColorToGray, buffers.color24.get(), nullptr);
    }
  }

  CImageBuffer* image = buffers.FinishedImage(color_mode);
  const bool has_image = image != nullptr && !image->empty();
  const fast::KernelSet* kernels = ActiveFastKernels();
  const bool sharpen = has_image && kernels != nullptr && SharpensPicture(filter, *image, buffers);

  // 4. Demosaic of the colour modes. On the optimised path, when the picture is sharpened, the
  // fused pass of steps 5 to 9 demosaics its rows itself.
  std::optional<FastDemosaicRun> demosaic_in_pass;
  if (CImageBuffer* target = DemosaicTarget(color_mode, buffers); target != nullptr) {
    const DemosaicParams block = BalancedDemosaicParams(*raw, filter, analog, services);
    if (sharpen && target == image)
      demosaic_in_pass = FastDemosaicOf(*target, *raw, block, services);
    if (demosaic_in_pass && !demosaic_in_pass->step.whole_picture) demosaic_in_pass.reset();
    if (!demosaic_in_pass) RunDemosaic(*target, *raw, block, services);
  }

  // 5 to 9. Adjustments of the finished image.
  if (has_image) {
    if (kernels != nullptr) {
      RunFusedAdjustments(color_mode, *image, filter, sharpen,
                          demosaic_in_pass ? &*demosaic_in_pass : nullptr, workspace, *kernels);
    } else {
      RunAdjustments(color_mode, *image, filter, buffers);
    }
  }
}

}  // namespace quorix
