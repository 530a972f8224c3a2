// What the frame conversion keeps between frames so that converting one allocates nothing: the
// worker threads that run its steps in row bands, a row for the mirror step, and the combined
// gamma, contrast and brightness table, made again only when one of those settings changes.
// A camera owns one, made with it; its worker threads are the process's shared pool.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "image/worker_pool.h"

namespace quorix {

// A table over every in-range sample value (0 .. top) that applies gamma, contrast and
// brightness in that order, as far as each is active.
struct ToneCurve {
  const int32_t* entries = nullptr;  // null when all three are neutral
  int32_t top = 255;
  // Samples above top: multiplied when brightness is the only active step, else the last entry.
  bool wild_multiplies = false;
  float factor = 1.0F;
};

// The sample formats of the adjustment steps: 8-bit gray, 16-bit gray, 8-bit colour, 16-bit
// colour. Their gamma curves differ slightly (the 8-bit colour one limits its exponent).
enum class SampleFormat : int32_t { kGray8, kGray16, kColor8, kColor16 };

// The sample format of a colour mode's finished image (a valid code, 0 to 5).
constexpr SampleFormat SampleFormatOfMode(int32_t color_mode) {
  constexpr SampleFormat kFormats[6] = {SampleFormat::kGray8,   SampleFormat::kGray16,
                                        SampleFormat::kColor8,  SampleFormat::kColor8,
                                        SampleFormat::kColor16, SampleFormat::kColor16};
  return kFormats[color_mode];
}

class ConversionWorkspace {
 public:
  // With a pool of its own of `threads` threads.
  explicit ConversionWorkspace(int32_t threads = WorkerPool::DefaultThreadCount());
  // On a pool shared with others (SharedWorkerPool), which take turns on it.
  explicit ConversionWorkspace(std::shared_ptr<WorkerPool> pool);

  WorkerPool& pool() { return *pool_; }
  // At least `bytes` bytes of scratch for one row.
  uint8_t* RowScratch(size_t bytes) { return RowScratches(bytes); }
  // One scratch row of `bytes` bytes per thread of the pool, row b at b x bytes, so that each
  // band has its own.
  uint8_t* RowScratches(size_t bytes);
  // The table for these settings; brightness 0 leaves it out. Valid until the next call.
  ToneCurve Curve(SampleFormat format, int32_t sample_bits, int32_t gamma, int32_t contrast,
                  int32_t brightness);

 private:
  struct CurveKey {
    SampleFormat format;
    int32_t sample_bits, gamma, contrast, brightness;
    bool operator==(const CurveKey&) const = default;
  };

  std::shared_ptr<WorkerPool> pool_;  // never null
  std::vector<uint8_t> row_;
  bool have_curve_ = false;
  CurveKey curve_key_{};
  ToneCurve curve_;
  std::vector<int32_t> curve_entries_;
};

}  // namespace quorix
