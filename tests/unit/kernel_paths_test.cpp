// The optimised conversion (vector kernels, fused steps, row bands on worker threads) against the
// reference kernels run step after step: random frames and settings in every colour mode, on
// every kernel path this machine has and on one and on several threads, byte for byte.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <random>
#include <thread>
#include <vector>

#include "image/camera_buffers.h"
#include "image/color_mode.h"
#include "image/conversion_plan.h"
#include "image/conversion_workspace.h"
#include "image/fast/kernel_path.h"
#include "image/frame_conversion.h"
#include "image/worker_pool.h"
#include "image_test_frames.h"

namespace quorix {

// Allocations counted while a test asks for it (this test program's operator new).
std::atomic<bool> g_count_allocations{false};
std::atomic<int64_t> g_allocations{0};

}  // namespace quorix

// Clang links ThreadSanitizer's own operator new into the program statically, so there the test
// cannot replace it and takes no count (GCC's shared runtime gives way to the program's).
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QUORIX_COUNTS_ALLOCATIONS 0
#endif
#endif
#ifndef QUORIX_COUNTS_ALLOCATIONS
#define QUORIX_COUNTS_ALLOCATIONS 1
#endif

#if QUORIX_COUNTS_ALLOCATIONS
// The replacements pair malloc with free; the compiler only sees the names new and delete.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
void* CountedAllocation(std::size_t size) noexcept {
  if (quorix::g_count_allocations.load(std::memory_order_relaxed)) {
    quorix::g_allocations.fetch_add(1, std::memory_order_relaxed);
  }
  return std::malloc(size == 0 ? 1 : size);
}
}  // namespace

// Every plain form is replaced, so that each pointer goes back to the free that matches it.
void* operator new(std::size_t size) {
  if (void* p = CountedAllocation(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  if (void* p = CountedAllocation(size)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return CountedAllocation(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return CountedAllocation(size);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
#pragma GCC diagnostic pop
#endif  // QUORIX_COUNTS_ALLOCATIONS

namespace quorix {
namespace {

struct Case {
  int32_t mode, width, height;
};

// A raw frame, settings, and what the conversion makes of them.
struct Scenario {
  int32_t mode = 0;
  int32_t width = 0, height = 0;
  std::vector<uint8_t> raw;
  uint32_t finished_seed = 0;  // what the finished image held before: a fourth sample stays
  FilterSettings filter;
  AnalogSettings analog;
};

int32_t Pick(std::mt19937& random, int32_t low, int32_t high) {
  return low + static_cast<int32_t>(random() % static_cast<uint32_t>(high - low + 1));
}

// Each step active or neutral at random; 16-bit frames sometimes carry samples above 10 bits
// (always when `wild_untoned`, which also sharpens them with no tone step before).
Scenario MakeScenario(const Case& c, std::mt19937& random, bool wild_untoned = false) {
  Scenario s;
  s.mode = c.mode;
  s.width = c.width;
  s.height = c.height;
  const bool words = ColorModeUsesWordSamples(c.mode);
  CImageBuffer raw;
  raw.Create(c.width, c.height, words ? 16 : 8);
  const bool wild = words && (wild_untoned || random() % 3 == 0);
  const int32_t top = words ? (wild ? 65535 : 1023) : 255;
  testing_frames::Fill(raw, [&](int32_t, int32_t) { return Pick(random, 0, top); });
  s.raw.assign(raw.bits(), raw.bits() + raw.byte_count());
  s.finished_seed = static_cast<uint32_t>(random());
  const auto maybe = [&](int32_t low, int32_t high, int32_t neutral) {
    return random() % 4 == 0 ? neutral : Pick(random, low, high);
  };
  FilterSettings& f = s.filter;
  f.hue = maybe(-360, 360, 0);
  f.saturation = maybe(-255, 255, 0);
  f.gamma = maybe(0, 200, 100);
  f.contrast = maybe(-127, 127, 0);
  f.sharpness = maybe(0, 30, 0);
  f.brightness = maybe(-255, 255, 0);
  f.bayer_mode = Pick(random, 0, 3);
  f.bayer_gain_red = Pick(random, 0, 400);
  f.bayer_gain_green = 100;
  f.bayer_gain_blue = Pick(random, 0, 400);
  f.bayer_gain_auto = random() % 4 == 0 ? 1 : 0;
  f.gray_mode = Pick(random, 0, 2);
  f.gray_gain_r = maybe(0, 255, 128);
  f.gray_gain_g1 = maybe(0, 255, 128);
  f.gray_gain_g2 = maybe(0, 255, 128);
  f.gray_gain_b = maybe(0, 255, 128);
  f.gray_offset_r = Pick(random, -255, 255);
  s.analog.mirror_h = Pick(random, 0, 1);
  s.analog.mirror_v = Pick(random, 0, 1);
  if (wild_untoned) {
    f.gamma = 100;
    f.contrast = 0;
    f.hue = 0;
    f.saturation = 0;
    f.sharpness = Pick(random, 1, 30);
    f.gray_mode = 0;
  }
  return s;
}

// A pool of `threads` threads kept for the whole test program: every conversion below gets a
// fresh workspace, but starting thousands of threads for them would make the test slow (under
// Wine especially) without finding anything more.
std::shared_ptr<WorkerPool> PoolOf(int32_t threads) {
  static std::shared_ptr<WorkerPool> pools[8];
  std::shared_ptr<WorkerPool>& pool = pools[threads];
  if (pool == nullptr) pool = std::make_shared<WorkerPool>(threads);
  return pool;
}

// The finished image of the scenario's mode, converted on `path` with `threads` threads: the
// path's plan is handed in, as a capture does, whatever the active path is.
std::vector<uint8_t> Convert(const Scenario& s, KernelPath path, int32_t threads) {
  CameraImageBuffers buffers;
  EXPECT_TRUE(buffers.CreateEmpty());
  const bool words = ColorModeUsesWordSamples(s.mode);
  CImageBuffer& raw = *buffers.RawBuffer(s.mode);
  raw.Create(s.width, s.height, words ? 16 : 8);
  std::memcpy(raw.bits(), s.raw.data(), s.raw.size());
  if (!words) buffers.color24->Create(s.width, s.height, 24);
  CImageBuffer& finished = *buffers.FinishedImage(s.mode);
  if (&finished != &raw) {
    finished.Create(s.width, s.height, ColorModeBitsPerPixel(s.mode));
    std::mt19937 bytes(s.finished_seed);
    for (size_t i = 0; i < finished.byte_count(); ++i) {
      finished.bits()[i] = static_cast<uint8_t>(bytes());
    }
  }
  FilterSettings filter = s.filter;
  ConversionWorkspace workspace(PoolOf(threads));
  ConversionServices services;
  services.workspace = &workspace;
  services.plan = &PlanForPath(path);
  // Twice: the second frame reuses the workspace's tables and the work copy.
  StoreFrameMeasurements(ConvertCameraFrame(s.mode, filter, s.analog, buffers, services), filter);
  std::memcpy(raw.bits(), s.raw.data(), s.raw.size());
  filter = s.filter;
  StoreFrameMeasurements(ConvertCameraFrame(s.mode, filter, s.analog, buffers, services), filter);
  return {finished.bits(), finished.bits() + finished.byte_count()};
}

// Every kernel path this machine has, on 1, 3 and 7 threads, against the references.
void ExpectEveryPathLikeTheReferences(const Scenario& s, int32_t round) {
  KernelPath paths[3];
  const int32_t path_count = SupportedKernelPaths(paths, 3);
  const std::vector<uint8_t> expected = Convert(s, KernelPath::kReference, 1);
  for (int32_t p = 0; p < path_count; ++p) {
    for (const int32_t threads : {1, 3, 7}) {
      ASSERT_EQ(Convert(s, paths[p], threads), expected)
          << KernelPathName(paths[p]) << ", " << threads << " threads, mode " << s.mode << ", "
          << s.width << "x" << s.height << ", round " << round << ": hue " << s.filter.hue
          << " saturation " << s.filter.saturation << " gamma " << s.filter.gamma << " contrast "
          << s.filter.contrast << " sharpness " << s.filter.sharpness << " brightness "
          << s.filter.brightness;
    }
  }
}

TEST(KernelPaths, EveryPathAndThreadCountConvertsLikeTheReferences) {
  std::mt19937 random(20261212);
  // Odd and tiny heights: with 7 threads some bands get one row (or one row pair of the vertical
  // flip) and some none. The taller ones give bands of several pieces of the fused sharpening
  // (16 rows), whole and partial.
  const Case sizes[] = {{0, 5, 5},  {0, 7, 6},   {0, 300, 11}, {0, 2, 3}, {0, 64, 9},
                        {0, 33, 1}, {0, 41, 13}, {0, 19, 53},  {0, 9, 48}};
  for (int32_t mode = 0; mode <= 5; ++mode) {
    for (const Case& size : sizes) {
      for (int32_t round = 0; round < 6; ++round) {
        ASSERT_NO_FATAL_FAILURE(ExpectEveryPathLikeTheReferences(
            MakeScenario({mode, size.width, size.height}, random), round));
      }
    }
  }
}

// Samples above 10 bits reach the sharpening unchanged only when nothing before it touched them
// (16-bit gray, no tone step): the optimised kernels must find them there.
TEST(KernelPaths, UntonedWideSamplesAreSharpenedLikeTheReferences) {
  std::mt19937 random(1013);
  for (const int32_t mode : {1, 4, 5}) {
    for (int32_t round = 0; round < 4; ++round) {
      ASSERT_NO_FATAL_FAILURE(
          ExpectEveryPathLikeTheReferences(MakeScenario({mode, 41, 13}, random, true), round));
    }
  }
}

// After the first frame has made the work copy and the tables, converting frames with every step
// active allocates nothing, on every path but the references and on several threads; a changed
// setting rebuilds its table once.
TEST(KernelPaths, FramesAfterTheFirstAllocateNothing) {
  if (!QUORIX_COUNTS_ALLOCATIONS) GTEST_SKIP() << "operator new is the sanitizer's here";
  std::mt19937 random(7);
  for (int32_t mode = 0; mode <= 5; ++mode) {
    Scenario s = MakeScenario({mode, 64, 16}, random);
    FilterSettings& f = s.filter;
    f.hue = 20, f.saturation = 30, f.gamma = 130, f.contrast = 20, f.sharpness = 10;
    f.brightness = 15, f.gray_mode = 1, f.gray_gain_r = 140, f.bayer_gain_auto = 1;
    s.analog.mirror_h = 1, s.analog.mirror_v = 1;
    const bool words = ColorModeUsesWordSamples(mode);
    CameraImageBuffers buffers;
    ASSERT_TRUE(buffers.CreateEmpty());
    CImageBuffer& raw = *buffers.RawBuffer(mode);
    raw.Create(s.width, s.height, words ? 16 : 8);
    if (!words) buffers.color24->Create(s.width, s.height, 24);
    CImageBuffer& finished = *buffers.FinishedImage(mode);
    if (&finished != &raw) finished.Create(s.width, s.height, ColorModeBitsPerPixel(mode));
    ConversionWorkspace workspace(3);
    ConversionServices services;
    services.workspace = &workspace;
    StoreFrameMeasurements(ConvertCameraFrame(mode, s.filter, s.analog, buffers, services),
                           s.filter);
    if (ActiveKernelPath() == KernelPath::kReference)
      continue;  // the references make their tables per call
    g_allocations = 0;
    g_count_allocations = true;
    for (int32_t frame = 0; frame < 3; ++frame) {
      std::memcpy(raw.bits(), s.raw.data(), s.raw.size());
      StoreFrameMeasurements(ConvertCameraFrame(mode, s.filter, s.analog, buffers, services),
                             s.filter);
    }
    g_count_allocations = false;
    EXPECT_EQ(g_allocations.load(), 0) << "mode " << mode;
  }
}

// Every band runs once per Run, on as many threads as asked for, and the pool stops cleanly. Many
// short Runs in a row let workers wake late, after their Run was taken or finished by others.
TEST(WorkerPool, RunsEachBandOnceAndStops) {
  for (const int32_t threads : {1, 2, 5}) {
    WorkerPool pool(threads);
    ASSERT_EQ(pool.thread_count(), threads);
    for (int32_t run = 0; run < 500; ++run) {
      std::vector<std::atomic<int32_t>> hits(static_cast<size_t>(threads));
      auto task = [&](int32_t band, int32_t bands) {
        EXPECT_EQ(bands, threads);
        hits[static_cast<size_t>(band)].fetch_add(1);
      };
      pool.RunBands(task);
      for (const auto& hit : hits) ASSERT_EQ(hit.load(), 1);
    }
  }
}

// Cameras share the process's pool while any of them holds it; several threads (two cameras
// converting, a save) take turns on it and every band of each Run still runs once. The threads
// stop with the last holder.
TEST(WorkerPool, OneSharedPoolTakesItsCallersInTurn) {
  std::shared_ptr<WorkerPool> first = SharedWorkerPool();
  std::shared_ptr<WorkerPool> second = SharedWorkerPool();
  ASSERT_EQ(first, second);
  EXPECT_EQ(first->thread_count(), WorkerPool::DefaultThreadCount());
  std::atomic<int32_t> missed{0};
  auto caller = [&] {
    const std::shared_ptr<WorkerPool> pool = SharedWorkerPool();
    for (int32_t run = 0; run < 200; ++run) {
      std::vector<std::atomic<int32_t>> hits(static_cast<size_t>(pool->thread_count()));
      auto task = [&](int32_t band, int32_t) { hits[static_cast<size_t>(band)].fetch_add(1); };
      pool->RunBands(task);
      for (const auto& hit : hits) missed += hit.load() == 1 ? 0 : 1;
    }
  };
  std::thread a(caller), b(caller), c(caller);
  a.join();
  b.join();
  c.join();
  EXPECT_EQ(missed.load(), 0);
  const std::weak_ptr<WorkerPool> watch = first;
  first.reset();
  second.reset();
  EXPECT_TRUE(watch.expired());
}

TEST(WorkerPool, BandsCoverTheRowsInOrder) {
  for (const int32_t rows : {0, 1, 7, 1024}) {
    for (const int32_t bands : {1, 2, 3, 8}) {
      int32_t next = 0;
      for (int32_t band = 0; band < bands; ++band) {
        const RowBand range = BandRows(rows, band, bands);
        EXPECT_EQ(range.first, next);
        EXPECT_GE(range.end, range.first);
        next = range.end;
      }
      EXPECT_EQ(next, rows);
    }
  }
}

}  // namespace
}  // namespace quorix
