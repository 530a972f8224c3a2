// The conversion kernels alone on a full frame: the demosaic pair (and the conversion's demosaic
// step), colour to gray, the preview converters and the preview scaler, and a plain copy of a
// 24-bit frame for scale.
#include <cstring>

#include "image/conversion_plan.h"
#include "image/conversion_workspace.h"
#include "image/frame_conversion.h"
#include "image/kernels/color_to_gray.h"
#include "image/kernels/demosaic.h"
#include "image/kernels/depth_convert.h"
#include "image/kernels/scale_preview.h"

#include "bench_registry.h"
#ifdef QUORIX_BENCH_OPENCV
#include "opencv_peers.h"
#include "paired.h"
#endif

namespace quorix::bench {
namespace {

// Empty parameter block for the conversion kernels, which read no settings; RegisterKernel still
// copies one for each run.
struct NoParams {};

// Each iteration runs the inner kernel and then the edge kernel into the same destination from the
// shared mosaic, so the pair is timed as one. Both use one parameter block, which is reused across
// iterations.
void RegisterDemosaic(const char* name, PixelKernel inner, PixelKernel edge, int32_t dst_bpp,
                      int32_t src_bpp) {
  benchmark::RegisterBenchmark(name, [=](benchmark::State& state) {
    CImageBuffer& src = SceneFrame(src_bpp);
    CImageBuffer dst;
    FillScene(dst, dst_bpp);
    // Mode 0 with red, green and blue gains 130, 100 and 90, matching what DemosaicStepRig sets,
    // so the kernel pair and the full step run with the same settings.
    DemosaicParams block{0, 130, 100, 90};
    for (auto _ : state) {
      RunKernel(&dst, inner, &src, &block);
      RunKernel(&dst, edge, &src, &block);
      benchmark::ClobberMemory();
    }
  })->Unit(benchmark::kMillisecond);
}

// The demosaic step as the conversion runs it (interior and border row by row), on one thread.
struct DemosaicStepRig {
  // Refers to the cached scene frame owned by SceneFrame; it is shared and never copied.
  CImageBuffer& src;
  CImageBuffer dst;
  FilterSettings filter;
  AnalogSettings analog;
  // One worker thread, so the step is timed on a single thread.
  ConversionWorkspace workspace{1};
  ConversionServices services;

  DemosaicStepRig(int32_t dst_bpp, int32_t src_bpp) : src(SceneFrame(src_bpp)) {
    FillScene(dst, dst_bpp);
    filter.bayer_mode = 0;
    filter.bayer_gain_red = 130;
    filter.bayer_gain_green = 100;
    filter.bayer_gain_blue = 90;
    // Points at this rig's own member, so a copy of the rig would still use the original's
    // workspace.
    services.workspace = &workspace;
  }
  void Run() {
    // The step's result goes through StoreFrameMeasurements into filter, so that cost is part of
    // every timed run.
    StoreFrameMeasurements(DemosaicFrame(&dst, &src, filter, analog, services), filter);
    benchmark::ClobberMemory();
  }
};

void RegisterDemosaicStep(const char* name, int32_t dst_bpp, int32_t src_bpp) {
  benchmark::RegisterBenchmark(name, [=](benchmark::State& state) {
    // The rig is built once per benchmark run, outside the timed loop, so filling the frames is
    // not timed.
    DemosaicStepRig rig(dst_bpp, src_bpp);
    for (auto _ : state) rig.Run();
  })->Unit(benchmark::kMillisecond);
}

#ifdef QUORIX_BENCH_OPENCV
// The step against OpenCV's bilinear Bayer to BGR of the same mosaic.
void RegisterPairedDemosaic(const char* name, int32_t dst_bpp, int32_t src_bpp) {
  // The rig is built as for DemosaicStep. Its Run and the OpenCV peer for the same source depth
  // are handed to RunPaired.
  AsPaired(benchmark::RegisterBenchmark(name, [=](benchmark::State& state) {
    DemosaicStepRig rig(dst_bpp, src_bpp);
    RunPaired(
        state, [&] { rig.Run(); }, OpenCvDemosaic(src_bpp));
  }));
}
#endif

void RegisterScale(const char* name, ScaledPixelKernel kernel, int32_t bpp) {
  benchmark::RegisterBenchmark(name, [=](benchmark::State& state) {
    CImageBuffer& src = SceneFrame(bpp);
    CImageBuffer dst;
    // Fixed 800x600 destination whatever the source depth; the kernel gets nullptr for all four
    // remaining arguments.
    dst.Create(800, 600, bpp);
    for (auto _ : state) {
      RunScaledKernel(&dst, kernel, &src, nullptr, nullptr, nullptr, nullptr);
      benchmark::ClobberMemory();
    }
  })->Unit(benchmark::kMillisecond);
}

const bool registered = [] {
  // The kernels of the active path (QUORIX_REFERENCE_KERNELS=1: the plain ones).
  const PixelKernelSet& kernels = *ActiveConversionPlan().kernels;
  RegisterDemosaic("Demosaic8/24bpp", kernels.demosaic_inner8, kernels.demosaic_edge8, 24, 8);
  RegisterDemosaic("Demosaic8/32bpp", kernels.demosaic_inner8, kernels.demosaic_edge8, 32, 8);
  RegisterDemosaic("Demosaic16/48bpp", kernels.demosaic_inner16, kernels.demosaic_edge16, 48, 16);
  RegisterDemosaic("Demosaic16/64bpp", kernels.demosaic_inner16, kernels.demosaic_edge16, 64, 16);
  RegisterDemosaicStep("DemosaicStep8/24bpp", 24, 8);
  RegisterDemosaicStep("DemosaicStep16/48bpp", 48, 16);
#ifdef QUORIX_BENCH_OPENCV
  RegisterPairedDemosaic("Paired/demosaic 8-bit vs OpenCV", 24, 8);
  RegisterPairedDemosaic("Paired/demosaic 16-bit vs OpenCV", 48, 16);
#endif
  // Uses the plain DemosaicInner8 with the active edge kernel, so its interior cost can be set
  // beside Demosaic8/24bpp.
  RegisterDemosaic("DemosaicReference8/24bpp", DemosaicInner8, kernels.demosaic_edge8, 24, 8);
  // Only color_to_gray comes from the active set; the depth converters below are called directly.
  RegisterKernel("ColorToGray", kernels.color_to_gray, 8, 24, NoParams{});
  RegisterKernel("Gray16To8", Gray16To8, 8, 16, NoParams{});
  RegisterKernel("Color32To24", Color32To24, 24, 32, NoParams{});
  RegisterKernel("Color48To24/48bpp", Color48To24, 24, 48, NoParams{});
  RegisterKernel("Color48To24/64bpp", Color48To24, 24, 64, NoParams{});
  RegisterScale("ScaleGray8/to 800x600", ScaleGray8, 8);
  RegisterScale("ScaleColor24/to 800x600", ScaleColor24, 24);
  // Baseline: both frames are filled at 24 bpp, so src.byte_count() also fits dst, and the result
  // is the cost of just touching a full frame.
  benchmark::RegisterBenchmark("memcpy/24bpp frame", [](benchmark::State& state) {
    CImageBuffer& src = SceneFrame(24);
    CImageBuffer dst;
    FillScene(dst, 24);
    for (auto _ : state) {
      std::memcpy(dst.bits(), src.bits(), src.byte_count());
      benchmark::ClobberMemory();
    }
  })->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
}  // namespace quorix::bench
