// quorixsrc ! fakesink against the end-to-end C program's loop (quorix_end_to_end: continuous
// capture with frame messages and a copy into the application's buffer), on the emulated camera at
// its own pace: 40 MHz, full frame, wait time 0, 24 bits, every image step active (mirrors,
// automatic exposure and white balance, hue, saturation, gamma, contrast, sharpness, brightness),
// every frame in order. Each iteration runs one segment of each, interleaved (C, GStreamer, C,
// GStreamer ...), so that both see the same load of a shared machine.
//
//   quorixsrc_bench [--benchmark_filter=...]     default: 6 iterations of 10 s each, 2 minutes
//
// Counters: process CPU time per frame of each (the emulated camera's rendering included, alike
// for both), their ratio, the frames each took and the frames each lost.
#include <benchmark/benchmark.h>
#include <gst/gst.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "QuorixEmu.h"
#include "QuorixExt.h"
#include "QuorixSdk.h"
#include "end_to_end_camera.h"

namespace {

struct Segment {
  double cpu_seconds = 0;
  int64_t frames = 0;
  int64_t lost = 0;
};

double ProcessCpuSeconds() {
  return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

// The end-to-end program's loop on its camera, for the given span of real time. Both sides count
// the CPU time from opening the camera to releasing it.
Segment RunCallBackPreview(double seconds) {
  QuorixWindow window = QuorixLinux_CreateWindow();
  Segment segment;
  const double cpu_start = ProcessCpuSeconds();
  {
    const quorix_bench::EndToEndCamera end_to_end(window, 1.0);
    const QuorixHandle camera = end_to_end.handle();
    QuorixExt_SetFrameDelivery(camera, QUORIX_EXT_DELIVER_EVERY_FRAME);
    std::vector<uint8_t> buffer(static_cast<size_t>(1360) * 1024 * 3);
    const auto start = std::chrono::steady_clock::now();
    Quorix_CallBackPreview(camera, window, buffer.data(), static_cast<int32_t>(buffer.size()), 0);
    QuorixMessage message;
    while (std::chrono::steady_clock::now() - start < std::chrono::duration<double>(seconds)) {
      if (QuorixLinux_GetMessage(window, &message, 100) == 1 &&
          message.message == QUORIX_MSG_FRAME && message.wparam != 0) {
        ++segment.frames;
      }
    }
    QuorixExtStreamStatistics stats{};
    stats.size = sizeof stats;
    QuorixExt_GetStreamStatistics(camera, &stats);
    Quorix_StopPreview(camera);
    while (QuorixLinux_GetMessage(window, &message, 0) == 1) {
      if (message.message == QUORIX_MSG_FRAME && message.wparam != 0) ++segment.frames;
    }
    segment.lost = static_cast<int64_t>(stats.lost_overwritten + stats.lost_failed_read);
  }
  segment.cpu_seconds = ProcessCpuSeconds() - cpu_start;
  QuorixLinux_DestroyWindow(window);
  return segment;
}

void CountBuffer(GstElement*, GstBuffer*, GstPad*, gpointer frames) {
  g_atomic_int_inc(static_cast<gint*>(frames));
}

// The same camera and settings through quorixsrc ! fakesink.
Segment RunQuorixSrc(double seconds) {
  QuorixEmu_Configure(1);
  GstElement* pipeline = gst_parse_launch(
      "quorixsrc name=src clock=high wait-time=0 mirror-h=true mirror-v=true auto-exposure=gain "
      "white-balance=auto hue=30 saturation=40 gamma=150 contrast=30 sharpness=15 brightness=40 "
      "frame-delivery=every-frame ! video/x-raw,format=BGR ! "
      "fakesink name=sink sync=false signal-handoffs=true",
      nullptr);
  GstElement* src = gst_bin_get_by_name(GST_BIN(pipeline), "src");
  GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "sink");
  gint frames = 0;
  g_signal_connect(sink, "handoff", G_CALLBACK(CountBuffer), &frames);

  Segment segment;
  const double cpu_start = ProcessCpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  gst_element_set_state(pipeline, GST_STATE_PLAYING);
  GstBus* bus = gst_element_get_bus(pipeline);
  const auto span = std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() - start < span) {
    GstMessage* error = gst_bus_timed_pop_filtered(bus, 100 * GST_MSECOND, GST_MESSAGE_ERROR);
    if (error != nullptr) {
      gst_message_unref(error);
      break;
    }
  }
  GstStructure* stats = nullptr;
  g_object_get(src, "stats", &stats, nullptr);
  gst_element_set_state(pipeline, GST_STATE_NULL);
  segment.cpu_seconds = ProcessCpuSeconds() - cpu_start;
  segment.frames = g_atomic_int_get(&frames);
  guint64 no_buffer = 0, overwritten = 0, failed = 0;
  gst_structure_get_uint64(stats, "lost-no-buffer", &no_buffer);
  gst_structure_get_uint64(stats, "lost-overwritten", &overwritten);
  gst_structure_get_uint64(stats, "lost-failed-read", &failed);
  segment.lost = static_cast<int64_t>(no_buffer + overwritten + failed);
  gst_structure_free(stats);
  gst_object_unref(bus);
  gst_object_unref(sink);
  gst_object_unref(src);
  gst_object_unref(pipeline);
  return segment;
}

void BM_QuorixSrcAgainstCallBackPreview(benchmark::State& state) {
  const double seconds = static_cast<double>(state.range(0));
  Segment c, gst;
  for (auto _ : state) {
    const Segment a = RunCallBackPreview(seconds);
    const Segment b = RunQuorixSrc(seconds);
    c.cpu_seconds += a.cpu_seconds;
    c.frames += a.frames;
    c.lost += a.lost;
    gst.cpu_seconds += b.cpu_seconds;
    gst.frames += b.frames;
    gst.lost += b.lost;
  }
  const double c_ms = c.frames > 0 ? 1000.0 * c.cpu_seconds / static_cast<double>(c.frames) : 0;
  const double gst_ms =
      gst.frames > 0 ? 1000.0 * gst.cpu_seconds / static_cast<double>(gst.frames) : 0;
  state.counters["c_cpu_ms_per_frame"] = c_ms;
  state.counters["gst_cpu_ms_per_frame"] = gst_ms;
  state.counters["gst_over_c"] = c_ms > 0 ? gst_ms / c_ms : 0;
  state.counters["c_frames"] = static_cast<double>(c.frames);
  state.counters["gst_frames"] = static_cast<double>(gst.frames);
  state.counters["c_lost"] = static_cast<double>(c.lost);
  state.counters["gst_lost"] = static_cast<double>(gst.lost);
}
BENCHMARK(BM_QuorixSrcAgainstCallBackPreview)
    ->Arg(10)
    ->Iterations(6)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // Settings go to a folder of this run; GStreamer finds this build's plugin.
  const std::filesystem::path settings =
      std::filesystem::temp_directory_path() /
      ("quorixsrc-bench-" + std::to_string(static_cast<long long>(std::time(nullptr))));
  std::filesystem::create_directories(settings);
  setenv("XDG_CONFIG_HOME", settings.c_str(), 1);
  if (getenv("GST_PLUGIN_PATH") == nullptr) setenv("GST_PLUGIN_PATH", QUORIX_GST_PLUGIN_DIR, 1);
  gst_init(&argc, &argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(settings);
  return 0;
}
