// OpenCV over the library's buffers: a cv::Mat wraps a frame where it lies (no copy), and OpenCV
// demosaics the raw mosaic. The Bayer code that matches the frames as the frame queue delivers
// them (top-down rows: B G B G ... then G R G R ...) is COLOR_BayerRG2BGR in OpenCV's naming
// (BayerBG8 in the machine-vision pixel-format naming). The program shows it: it demosaics one raw
// frame with each of OpenCV's four codes and compares the colour patches with the library's own
// 24-bit conversion of the next frame. Bottom-up rows (QUORIX_EXT_QUEUE_BOTTOM_UP) take
// COLOR_BayerGB2BGR instead.
#include <QuorixExt.h>
#include <QuorixSdk.h>

#include <cstdio>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <vector>

namespace {

// One frame in the given colour mode, through the frame queue into `buffer`, wrapped as a
// cv::Mat of `type` (rows may be padded: the Mat takes the row stride). Empty on failure.
cv::Mat TakeFrame(QuorixHandle camera, int bits, int type, std::vector<uint8_t>& buffer,
                  int row_order = QUORIX_EXT_QUEUE_TOP_DOWN) {
  Quorix_SetColorMode(camera, bits);
  buffer.resize(static_cast<size_t>(QuorixExt_GetBufferSize(camera, 1, nullptr)));
  QuorixExt_SetFrameQueue(camera, row_order);
  QuorixExt_QueueBuffer(camera, buffer.data(), static_cast<int64_t>(buffer.size()));
  Quorix_SetPreviewWindow(camera, nullptr, 0, 0, 0, 0);
  if (!Quorix_StartPreview(camera)) return {};
  QuorixExtFrame frame{};
  frame.size = sizeof frame;
  const int status = QuorixExt_WaitFrame(camera, 5000, &frame);
  Quorix_StopPreview(camera);
  QuorixExt_FlushFrameQueue(camera);
  if (status != QUORIX_EXT_OK) return {};
  return cv::Mat(frame.height, frame.width, type, frame.buffer,
                 static_cast<size_t>(frame.row_bytes));
}

}  // namespace

int main(int argc, char** argv) {
  const char* path = argc > 1 ? argv[1] : "opencv.png";
  const QuorixHandle camera = Quorix_Initialize(nullptr);
  if (camera == 0) {
    std::fprintf(stderr, "no camera (without a driver, set QUORIX_EMULATION=1)\n");
    return 1;
  }
  std::vector<uint8_t> raw_buffer, colour_buffer, bottom_up_buffer;
  const cv::Mat raw = TakeFrame(camera, 8, CV_8UC1, raw_buffer);
  const cv::Mat colour = TakeFrame(camera, 24, CV_8UC3, colour_buffer);
  const cv::Mat bottom_up =
      TakeFrame(camera, 8, CV_8UC1, bottom_up_buffer, QUORIX_EXT_QUEUE_BOTTOM_UP);
  Quorix_Release(camera);
  if (raw.empty() || colour.empty() || bottom_up.empty()) {
    std::fprintf(stderr, "no frame\n");
    return 1;
  }
  // The colour patches across the middle stand still from frame to frame.
  const cv::Rect patches(0, raw.rows * 3 / 8, raw.cols, raw.rows / 4);
  struct Code {
    const char* name;
    int code;
  };
  const Code codes[] = {{"COLOR_BayerBG2BGR", cv::COLOR_BayerBG2BGR},
                        {"COLOR_BayerGB2BGR", cv::COLOR_BayerGB2BGR},
                        {"COLOR_BayerRG2BGR", cv::COLOR_BayerRG2BGR},
                        {"COLOR_BayerGR2BGR", cv::COLOR_BayerGR2BGR}};
  const char* best = nullptr;
  double best_difference = 1e9;
  for (const Code& c : codes) {
    cv::Mat bgr;
    cv::cvtColor(raw, bgr, c.code);
    const cv::Scalar difference = cv::mean(cv::abs(bgr(patches) - colour(patches)));
    const double mean = (difference[0] + difference[1] + difference[2]) / 3;
    std::printf("%-18s mean difference from the library's colour %6.1f\n", c.name, mean);
    if (mean < best_difference) {
      best_difference = mean;
      best = c.name;
    }
  }
  // Bottom-up rows start with the last delivered row (G R G R ...): the green-first code, then the
  // picture turned the right way up.
  cv::Mat flipped;
  cv::cvtColor(bottom_up, flipped, cv::COLOR_BayerGB2BGR);
  cv::flip(flipped, flipped, 0);
  const cv::Scalar bottom_up_difference = cv::mean(cv::abs(flipped(patches) - colour(patches)));
  const double bottom_up_mean =
      (bottom_up_difference[0] + bottom_up_difference[1] + bottom_up_difference[2]) / 3;
  std::printf("bottom-up rows with COLOR_BayerGB2BGR: mean difference %6.1f\n", bottom_up_mean);

  cv::Mat bgr;
  cv::cvtColor(raw, bgr, cv::COLOR_BayerRG2BGR);
  const bool saved = cv::imwrite(path, bgr);
  std::printf("closest: %s; saved %s: %s\n", best, path, saved ? "yes" : "no");
  return saved && best == codes[2].name && bottom_up_mean < best_difference + 2 ? 0 : 1;
}
