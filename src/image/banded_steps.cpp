#include "image/banded_steps.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "image/adjust/hue_saturation_tables.h"
#include "image/adjust/tone_curves.h"
#include "image/bayer_layout.h"
#include "image/camera_buffers.h"
#include "image/color_mode.h"
#include "image/conversion_workspace.h"
#include "image/kernel_runner.h"
#include "image/mirror_frame.h"
#include "settings/camera_settings.h"

namespace quorix::banded_path {
namespace {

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

// The optimised demosaic of `source` into `destination`, when the formats allow it. Pictures of
// 8 x 8 or more get their border in the same rows.
std::optional<FastDemosaicRun> FastDemosaicOf(const fast::KernelSet& kernels,
                                              CImageBuffer& destination, const CImageBuffer& source,
                                              const DemosaicParams& block) {
  FastDemosaicRun run;
  if (destination.width() != source.width() || destination.height() != source.height() ||
      !PrepareFastDemosaic(block, source.bytes_per_pixel(), destination.bytes_per_pixel(),
                           &run.step)) {
    return std::nullopt;
  }
  run.step.whole_picture = source.width() >= 8 && source.height() >= 8;
  run.args = WholeImage(destination, source);
  run.rows = source.bits_per_pixel() == 16 ? kernels.demosaic16 : kernels.demosaic8;
  return run;
}

}  // namespace

void Mirror(CImageBuffer& raw, bool mirror_horizontal, bool flip_vertical,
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

// Each band sums its rows by site parity and the integer sums are added afterwards, so the gains
// are exactly those of the reference.
int32_t MeasureWhiteBalance(const ConversionPlan& plan, CImageBuffer& mosaic, int32_t bayer_mode,
                            WhiteBalanceGains& gains, ConversionWorkspace& workspace) {
  const bool words = mosaic.bits_per_pixel() == 16;
  if (mosaic.bytes_per_pixel() != (words ? 2 : 1)) {
    DemosaicParams layout{bayer_mode};
    return RunKernel(&mosaic, words ? MeasureWhiteBalance16 : MeasureWhiteBalance8, &mosaic,
                     &layout, &gains);
  }
  constexpr int32_t kMostBands = 64;
  uint64_t band_sums[kMostBands][2][2] = {};
  const KernelArgs args = WholeImage(mosaic, mosaic);
  const auto sums_of = words ? plan.fast->parity_sums16 : plan.fast->parity_sums8;
  InNumberedBands(workspace, mosaic.height(), [&](int32_t first, int32_t end, int32_t band) {
    sums_of(args, first, end, band_sums[band]);
  });
  const auto width = static_cast<uint64_t>(mosaic.width());
  const auto height = static_cast<uint64_t>(mosaic.height());
  uint64_t sum[3] = {};
  uint64_t count[3] = {};
  for (int32_t row = 0; row < 2; ++row) {
    for (int32_t column = 0; column < 2; ++column) {
      const auto site = static_cast<int32_t>(ColorSiteAt(bayer_mode, row, column));
      for (int32_t band = 0; band < workspace.pool().thread_count(); ++band) {
        sum[site] += band_sums[band][row][column];
      }
      count[site] += (height + 1 - static_cast<uint64_t>(row)) / 2 *
                     ((width + 1 - static_cast<uint64_t>(column)) / 2);
    }
  }
  return WhiteBalanceFromSums(sum, count, &gains);
}

void Demosaic(const ConversionPlan& plan, CImageBuffer& destination, CImageBuffer& source,
              const DemosaicParams& block, ConversionWorkspace& workspace) {
  const bool words = source.bits_per_pixel() == 16;
  DemosaicParams params = block;
  if (const std::optional<FastDemosaicRun> run =
          FastDemosaicOf(*plan.fast, destination, source, block)) {
    InBands(workspace, source.height(),
            [&](int32_t first, int32_t end) { run->rows(run->args, run->step, first, end); });
    if (run->step.whole_picture) return;
  } else {
    RunKernel(&destination, words ? plan.kernels->demosaic_inner16 : plan.kernels->demosaic_inner8,
              &source, &params);
  }
  RunKernel(&destination, words ? plan.kernels->demosaic_edge16 : plan.kernels->demosaic_edge8,
            &source, &params);
}

// When the picture is sharpened, the fused pass of steps 5 to 9 demosaics its rows itself.
void FinishPicture(const ConversionPlan& plan, const PictureJob& job,
                   ConversionWorkspace& workspace) {
  CImageBuffer& image = *job.image;
  const bool has_image = !image.empty();
  const bool sharpen = has_image && SharpensPicture(*job.filter, image, *job.buffers);
  std::optional<FastDemosaicRun> demosaic_in_pass;
  if (job.mosaic != nullptr) {
    if (sharpen) demosaic_in_pass = FastDemosaicOf(*plan.fast, image, *job.mosaic, job.demosaic);
    if (demosaic_in_pass && !demosaic_in_pass->step.whole_picture) demosaic_in_pass.reset();
    if (!demosaic_in_pass) plan.demosaic(plan, image, *job.mosaic, job.demosaic, workspace);
  }
  if (has_image) {
    RunFusedAdjustments(job.color_mode, image, *job.filter, sharpen,
                        demosaic_in_pass ? &*demosaic_in_pass : nullptr, workspace, *plan.fast);
  }
}

}  // namespace quorix::banded_path
