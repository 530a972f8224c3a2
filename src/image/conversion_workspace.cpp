/*
 * Holds the thread pool, the per-thread scratch rows and a cached tone table for frame conversion.
 * Scratch and table storage only grow and are reused. Curve returns a view into curve_entries_
 * that stays valid until a later call rebuilds it for different settings.
 */
#include "image/conversion_workspace.h"

#include <algorithm>
#include <utility>

#include "image/adjust/tone_curves.h"

namespace quorix {

ConversionWorkspace::ConversionWorkspace(int32_t threads)
    : pool_(std::make_shared<WorkerPool>(threads)) {}

ConversionWorkspace::ConversionWorkspace(std::shared_ptr<WorkerPool> pool)
    : pool_(pool != nullptr ? std::move(pool) : std::make_shared<WorkerPool>(1)) {}

uint8_t* ConversionWorkspace::RowScratches(size_t bytes) {
  const size_t total = bytes * static_cast<size_t>(pool_->thread_count());
  // Example: 4 threads and 1000-byte rows need 4000 bytes; the buffer never shrinks, so later,
  // smaller requests reuse it.
  if (row_.size() < total) row_.resize(total);
  return row_.data();
}

ToneCurve ConversionWorkspace::Curve(SampleFormat format, int32_t sample_bits, int32_t gamma,
                                     int32_t contrast, int32_t brightness) {
  const CurveKey key{format, sample_bits, gamma, contrast, brightness};
  if (have_curve_ && key == curve_key_) return curve_;
  const bool wide = format == SampleFormat::kGray16 || format == SampleFormat::kColor16;
  // 8-bit formats always get 256 entries; wide formats get 2^bits with bits clamped to 8..16, so
  // 10 bits gives top 1023.
  const int32_t bits = wide ? std::clamp(sample_bits, 8, 16) : 8;
  const int32_t top = (1 << bits) - 1;
  ToneCurve curve;
  curve.top = top;
  // With all three settings neutral, entries stays null and only top is set.
  if (gamma != 100 || contrast != 0 || brightness != 0) {
    curve_entries_.resize(static_cast<size_t>(top) + 1);
    for (int32_t i = 0; i <= top; ++i) curve_entries_[static_cast<size_t>(i)] = i;
    if (gamma != 100) {
      const std::vector<int32_t> table =
          wide ? adjust::GammaTable16(gamma, bits)
               : adjust::GammaTable8(gamma, format == SampleFormat::kColor8);
      // Each stage maps the previous stage's result, so the table applies gamma, then contrast,
      // then brightness.
      for (int32_t& entry : curve_entries_) entry = table[static_cast<size_t>(entry)];
    }
    if (contrast != 0) {
      const std::vector<int32_t> table = adjust::ContrastTable(contrast, bits);
      for (int32_t& entry : curve_entries_) entry = table[static_cast<size_t>(entry)];
    }
    if (brightness != 0) {
      const float factor = adjust::BrightnessFactor(brightness);
      for (int32_t& entry : curve_entries_) {
        entry = std::min(static_cast<int32_t>(static_cast<float>(entry) * factor), top);
      }
      curve.wild_multiplies = gamma == 100 && contrast == 0;
      curve.factor = factor;
    }
    curve.entries = curve_entries_.data();
  }
  curve_ = curve;
  curve_key_ = key;
  have_curve_ = true;
  return curve_;
}

}  // namespace quorix
