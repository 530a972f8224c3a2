// The same work done by OpenCV on one thread, as a yardstick: bilinear Bayer to BGR (8- and
// 16-bit), a gamma table, an unsharp mask from a 4 x 4 box blur and addWeighted, BGR to gray.
#include <benchmark/benchmark.h>

#include <cmath>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "bench_frames.h"

namespace quorix::bench {
namespace {

// An OpenCV matrix over a scene frame's pixels (no copy).
cv::Mat View(int32_t bits_per_pixel) {
  CImageBuffer& frame = SceneFrame(bits_per_pixel);
  int type = CV_8UC1;
  switch (bits_per_pixel) {
    case 16:
      type = CV_16UC1;
      break;
    case 24:
      type = CV_8UC3;
      break;
    case 48:
      type = CV_16UC3;
      break;
    default:
      break;
  }
  return cv::Mat(frame.height(), frame.width(), type, frame.bits(),
                 static_cast<size_t>(frame.stride()));
}

void OpenCvDemosaic8(benchmark::State& state) {
  const cv::Mat bayer = View(8);
  cv::Mat bgr;
  for (auto _ : state) cv::cvtColor(bayer, bgr, cv::COLOR_BayerGB2BGR);
}

void OpenCvDemosaic16(benchmark::State& state) {
  const cv::Mat bayer = View(16);
  cv::Mat bgr;
  for (auto _ : state) cv::cvtColor(bayer, bgr, cv::COLOR_BayerGB2BGR);
}

void OpenCvGammaLut(benchmark::State& state) {
  const cv::Mat bgr = View(24);
  cv::Mat lut(1, 256, CV_8U);
  for (int i = 0; i < 256; ++i) {
    lut.at<uint8_t>(i) = static_cast<uint8_t>(std::pow(i / 255.0, 6.0) * 255.0);
  }
  cv::Mat out;
  for (auto _ : state) cv::LUT(bgr, lut, out);
}

void OpenCvUnsharpMask(benchmark::State& state) {
  const cv::Mat bgr = View(24);
  cv::Mat blurred, out;
  for (auto _ : state) {
    cv::blur(bgr, blurred, cv::Size(4, 4));
    cv::addWeighted(bgr, 2.5, blurred, -1.5, 0.0, out);
  }
}

void OpenCvBgrToGray(benchmark::State& state) {
  const cv::Mat bgr = View(24);
  cv::Mat gray;
  for (auto _ : state) cv::cvtColor(bgr, gray, cv::COLOR_BGR2GRAY);
}

BENCHMARK(OpenCvDemosaic8)->Name("OpenCV/BayerToBGR bilinear 8-bit")->Unit(benchmark::kMillisecond);
BENCHMARK(OpenCvDemosaic16)
    ->Name("OpenCV/BayerToBGR bilinear 16-bit")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(OpenCvGammaLut)->Name("OpenCV/gamma LUT 24bpp")->Unit(benchmark::kMillisecond);
BENCHMARK(OpenCvUnsharpMask)
    ->Name("OpenCV/box blur 4x4 + addWeighted 24bpp")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(OpenCvBgrToGray)->Name("OpenCV/BGR to gray")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorix::bench
