#include "image/frame_conversion.h"

#include <algorithm>
#include <memory>

#include "image/adjust/adjust_kernels.h"
#include "image/adjust/auto_iris.h"
#include "image/bayer_layout.h"
#include "image/color_mode.h"
#include "image/conversion_plan.h"
#include "image/conversion_workspace.h"
#include "image/kernel_runner.h"
#include "image/kernels/spread_rows.h"

namespace quorix {
namespace {

constexpr int32_t kUnityGrayGain = 128;
constexpr int32_t kMaxBayerGain = 400;

// One conversion's plan and workspace: the caller's, or for a caller without a workspace one of
// its own on the calling thread alone.
class ConversionRun {
 public:
  explicit ConversionRun(const ConversionServices& services)
      : plan_(services.plan != nullptr ? *services.plan : ActiveConversionPlan()),
        auto_iris_(services.auto_iris) {
    if (services.workspace == nullptr) own_workspace_ = std::make_unique<ConversionWorkspace>(1);
    workspace_ = services.workspace != nullptr ? services.workspace : own_workspace_.get();
  }

  const ConversionPlan& plan() const { return plan_; }
  ConversionWorkspace& workspace() const { return *workspace_; }
  AutoIrisControl* auto_iris() const { return auto_iris_; }

 private:
  const ConversionPlan& plan_;
  AutoIrisControl* auto_iris_;
  std::unique_ptr<ConversionWorkspace> own_workspace_;
  ConversionWorkspace* workspace_;
};

int32_t BayerPhase(const FilterSettings& filter, const AnalogSettings& analog,
                   const CImageBuffer& raw) {
  return RemapBayerMode(filter.bayer_mode, analog.mirror_v != 0, analog.mirror_h != 0, raw.width(),
                        raw.height());
}

// Gray mode 1 on the raw mosaic of mode 0 or 1: per-site gains and offsets, measured first on
// request (1 measures once; a negative request, which the Image dialog sets, every frame).
void RunGrayFilter(int32_t color_mode, CImageBuffer& raw, const FilterSettings& filter,
                   const AnalogSettings& analog, FrameMeasurements& measured) {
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
    measured.gray_filter =
        GrayFilterGains{block.gain_r,   block.gain_g1,   block.gain_g2,   block.gain_b,
                        block.offset_r, block.offset_g1, block.offset_g2, block.offset_b};
  }
  // Offsets alone do not make the filter run.
  if (block.gain_r == kUnityGrayGain && block.gain_g1 == kUnityGrayGain &&
      block.gain_g2 == kUnityGrayGain && block.gain_b == kUnityGrayGain) {
    return;
  }
  RunKernel(&raw, words ? GrayFilter16 : GrayFilter8, &raw, &block);
}

// The demosaic's block, with the white balance measured first when asked.
DemosaicParams BalancedDemosaicParams(CImageBuffer& source, const FilterSettings& filter,
                                      const AnalogSettings& analog, const ConversionRun& run,
                                      FrameMeasurements& measured) {
  const int32_t phase = BayerPhase(filter, analog, source);
  DemosaicParams block{phase, filter.bayer_gain_red, filter.bayer_gain_green,
                       filter.bayer_gain_blue};
  if (filter.bayer_gain_auto == 0) return block;
  measured.white_balance_ran = true;
  WhiteBalanceGains gains{block.gain_blue, block.gain_green, block.gain_red};
  if (run.plan().measure_white_balance(run.plan(), source, phase, gains, run.workspace()) != 0) {
    gains = {std::min(gains.blue, kMaxBayerGain), std::min(gains.green, kMaxBayerGain),
             std::min(gains.red, kMaxBayerGain)};
    measured.white_balance = gains;
    block = {phase, gains.red, gains.green, gains.blue};
  }
  // The Image dialog arms a one-shot balance by setting all three.
  measured.one_shot_balance_done =
      filter.bayer_gain_auto_once != 0 && filter.bayer_gain_auto_once_armed != 0;
  return block;
}

void Demosaic(CImageBuffer& destination, CImageBuffer& source, const FilterSettings& filter,
              const AnalogSettings& analog, const ConversionRun& run, FrameMeasurements& measured) {
  const DemosaicParams block = BalancedDemosaicParams(source, filter, analog, run, measured);
  run.plan().demosaic(run.plan(), destination, source, block, run.workspace());
}

}  // namespace

void SpreadRawFrame(CImageBuffer& raw) {
  if (raw.empty() || raw.width() * raw.bytes_per_pixel() == raw.stride()) return;
  if (raw.bits_per_pixel() == 8) RunKernel(&raw, SpreadRows8, &raw, nullptr);
  if (raw.bits_per_pixel() == 16) RunKernel(&raw, SpreadRows16, &raw, nullptr);
}

FrameMeasurements DemosaicFrame(CImageBuffer* destination, CImageBuffer* source,
                                const FilterSettings& filter, const AnalogSettings& analog,
                                const ConversionServices& services) {
  FrameMeasurements measured;
  if (destination == nullptr || source == nullptr || source->empty()) return measured;
  const ConversionRun run(services);
  Demosaic(*destination, *source, filter, analog, run, measured);
  return measured;
}

FrameMeasurements ConvertCameraFrame(int32_t color_mode, const FilterSettings& filter,
                                     const AnalogSettings& analog, CameraImageBuffers& buffers,
                                     const ConversionServices& services) {
  FrameMeasurements measured;
  CImageBuffer* raw = buffers.RawBuffer(color_mode);
  if (raw == nullptr || raw->empty()) return measured;
  const ConversionRun run(services);
  const ConversionPlan& plan = run.plan();

  // 1. Mirroring, in place.
  plan.mirror(*raw, analog.mirror_h != 0, analog.mirror_v != 0, run.workspace());

  // 2. Automatic exposure: changes exposure or gain for later frames, never these pixels.
  if (run.auto_iris() != nullptr) RunAutoIris(raw, analog.auto_iris, *run.auto_iris());

  // 3. Gray filter of the gray modes.
  if (color_mode == kColorModeGray8 || color_mode == kColorModeGray16) {
    const int32_t gray_mode = filter.gray_mode;
    if (gray_mode == 1) {
      RunGrayFilter(color_mode, *raw, filter, analog, measured);
    } else if (gray_mode == 2 && color_mode == kColorModeGray8) {
      // Gray from a demosaiced colour picture. Mode 1 has no 8-bit frame or 24-bit buffer to
      // do this with, so there the frame stays the raw mosaic.
      if (CImageBuffer* colour = buffers.color24.get(); colour != nullptr) {
        Demosaic(*colour, *raw, filter, analog, run, measured);
      }
      RunKernel(raw, plan.kernels->color_to_gray, buffers.color24.get(), nullptr);
    }
  }

  // 4 to 9. Demosaic of the colour modes (white balance first), adjustments of the finished image.
  CImageBuffer* image = buffers.FinishedImage(color_mode);
  if (image == nullptr) return measured;
  PictureJob job;
  job.color_mode = color_mode;
  job.image = image;
  job.filter = &filter;
  job.buffers = &buffers;
  if (color_mode >= kColorModeColor24) {
    job.mosaic = raw;
    job.demosaic = BalancedDemosaicParams(*raw, filter, analog, run, measured);
  }
  plan.finish_picture(plan, job, run.workspace());
  return measured;
}

}  // namespace quorix
