// Registers a kernel benchmark: one whole-frame run of `kernel` from a scene frame of src_bpp into
// a frame of dst_bpp per iteration, reported in milliseconds per frame.
#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>

#include "bench_frames.h"
#include "image/kernel.h"
#include "image/kernel_runner.h"

namespace quorix::bench {

// `make_params` gives a fresh parameter block per run (measuring kernels write into theirs).
template <typename Params>
void RegisterKernel(const std::string& name, PixelKernel kernel, int32_t dst_bpp, int32_t src_bpp,
                    Params params, void* extra = nullptr) {
  benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& state) mutable {
    CImageBuffer& src = SceneFrame(src_bpp);
    CImageBuffer dst;
    FillScene(dst, dst_bpp);
    for (auto _ : state) {
      Params block = params;
      benchmark::DoNotOptimize(RunKernel(&dst, kernel, &src, &block, extra));
      benchmark::ClobberMemory();
    }
  })->Unit(benchmark::kMillisecond);
}

}  // namespace quorix::bench
