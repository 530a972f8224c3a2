// A comparison with a peer that holds on a shared machine: every iteration runs both sides, in
// turn A-B then B-A, so a moment of load falls on both alike, and the ratio is the median of the
// iterations' own ratios. Counters: ours_ms and peer_ms (medians) and ratio (ours / peer, below 1
// means ours is faster).
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace quorix::bench {

inline double Median(std::vector<double> values) {
  if (values.empty()) return 0.0;
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

// `prepare` runs untimed before every pair (for work done in place, files to clear away).
template <typename Prepare, typename Ours, typename Peer>
void RunPaired(benchmark::State& state, Prepare&& prepare, Ours&& ours, Peer&& peer) {
  using Clock = std::chrono::steady_clock;
  const auto seconds = [](auto&& work) {
    const auto start = Clock::now();
    work();
    benchmark::ClobberMemory();
    return std::chrono::duration<double>(Clock::now() - start).count();
  };
  std::vector<double> ours_times, peer_times, ratios;
  bool peer_first = false;
  for (auto _ : state) {
    double ours_time = 0.0, peer_time = 0.0;
    prepare();
    if (peer_first) peer_time = seconds(peer);
    ours_time = seconds(ours);
    if (!peer_first) peer_time = seconds(peer);
    peer_first = !peer_first;
    ours_times.push_back(ours_time);
    peer_times.push_back(peer_time);
    ratios.push_back(peer_time > 0.0 ? ours_time / peer_time : 0.0);
  }
  state.counters["ours_ms"] = Median(ours_times) * 1e3;
  state.counters["peer_ms"] = Median(peer_times) * 1e3;
  state.counters["ratio"] = Median(ratios);
}

template <typename Ours, typename Peer>
void RunPaired(benchmark::State& state, Ours&& ours, Peer&& peer) {
  RunPaired(
      state, [] {}, ours, peer);
}

// A second of pairs at least, so that the medians have several to choose from.
inline benchmark::internal::Benchmark* AsPaired(benchmark::internal::Benchmark* b) {
  return b->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
}

}  // namespace quorix::bench
