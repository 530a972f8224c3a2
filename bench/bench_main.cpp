// One thread everywhere: the pipeline converts each camera's frames on one thread, so OpenCV is
// held to one thread too.
#include <benchmark/benchmark.h>

#ifdef QUORIX_BENCH_OPENCV
#include <opencv2/core.hpp>
#endif

int main(int argc, char** argv) {
#ifdef QUORIX_BENCH_OPENCV
  cv::setNumThreads(1);
#endif
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
