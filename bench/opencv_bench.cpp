// The same work done by OpenCV on one thread, as a yardstick: bilinear Bayer to BGR (8- and
// 16-bit), a gamma table, an unsharp mask from a 4 x 4 box blur and addWeighted, BGR to gray.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "bench_frames.h"
#include "opencv_peers.h"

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

// The kinds of work ConvertFrame does in colour mode 2 with every step active, the OpenCV way:
// Bayer to BGR, hue and saturation through HLS (a table per channel between the two conversions),
// one table for gamma and contrast, the 4 x 4 box blur with addWeighted, a table for brightness.
struct ConvertFrameChain {
  cv::Mat bayer = View(8);
  cv::Mat hue_saturation = cv::Mat(1, 256, CV_8UC3);
  cv::Mat tone = cv::Mat(1, 256, CV_8U);
  cv::Mat brighten = cv::Mat(1, 256, CV_8U);
  cv::Mat bgr, hls, blurred, sharpened, out;

  ConvertFrameChain() {
    for (int i = 0; i < 256; ++i) {
      // HLS in 8 bits: hue 0..179 (2 degrees a step), then lightness, then saturation.
      hue_saturation.at<cv::Vec3b>(i) =
          cv::Vec3b(static_cast<uint8_t>((i + 15) % 180), static_cast<uint8_t>(i),
                    cv::saturate_cast<uint8_t>(i * 296 / 256));
      const double gamma = std::pow(i / 255.0, 6.0) * 255.0;
      tone.at<uint8_t>(i) = cv::saturate_cast<uint8_t>((gamma - 30.0) * 256.0 / 196.0);
      brighten.at<uint8_t>(i) = cv::saturate_cast<uint8_t>(i * 2.57);
    }
  }
  void Run() {
    cv::cvtColor(bayer, bgr, cv::COLOR_BayerGB2BGR);
    cv::cvtColor(bgr, hls, cv::COLOR_BGR2HLS);
    cv::LUT(hls, hue_saturation, hls);
    cv::cvtColor(hls, bgr, cv::COLOR_HLS2BGR);
    cv::LUT(bgr, tone, bgr);
    cv::blur(bgr, blurred, cv::Size(4, 4));
    cv::addWeighted(bgr, 2.5, blurred, -1.5, 0.0, sharpened);
    cv::LUT(sharpened, brighten, out);
    benchmark::DoNotOptimize(out.data);
  }
};

void OpenCvConvertFrameChainBench(benchmark::State& state) {
  ConvertFrameChain chain;
  for (auto _ : state) chain.Run();
}

BENCHMARK(OpenCvConvertFrameChainBench)
    ->Name("OpenCV/ConvertFrame chain mode 2 (24 bpp)")
    ->Unit(benchmark::kMillisecond);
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

std::function<void()> OpenCvDemosaic(int32_t bits_per_pixel) {
  return [bayer = View(bits_per_pixel), bgr = cv::Mat()]() mutable {
    cv::cvtColor(bayer, bgr, cv::COLOR_BayerGB2BGR);
  };
}

std::function<void()> OpenCvImwrite(const CImageBuffer& picture, const std::string& path,
                                    std::vector<int> params) {
  const int32_t bpp = picture.bits_per_pixel();
  const int type = bpp == 8 ? CV_8UC1 : bpp == 24 ? CV_8UC3 : CV_16UC3;
  const cv::Mat view(picture.height(), picture.width(), type, const_cast<uint8_t*>(picture.bits()),
                     static_cast<size_t>(picture.stride()));
  cv::Mat image = view.clone();
  if (bpp == 48) image *= 64;  // 10-bit samples as 16-bit files hold them
  return [image, path, params] { cv::imwrite(path, image, params); };
}

std::function<void()> OpenCvConvertFrameChain() {
  auto chain = std::make_shared<ConvertFrameChain>();
  return [chain] { chain->Run(); };
}

}  // namespace quorix::bench
