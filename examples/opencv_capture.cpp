// The camera in OpenCV: a VideoCapture over a GStreamer pipeline that starts with quorixsrc.
//
//   GST_PLUGIN_PATH=<build>/lib/gstreamer-1.0 ./quorix_opencv_capture [frames]
//
// (an installed plugin needs no GST_PLUGIN_PATH; QUORIX_EMULATION=1 stands in a camera).
#include <cstdio>
#include <cstdlib>

#include <opencv2/core.hpp>
#include <opencv2/videoio.hpp>

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::atoi(argv[1]) : 10;
  cv::VideoCapture capture("quorixsrc ! videoconvert ! video/x-raw,format=BGR ! appsink",
                           cv::CAP_GSTREAMER);
  if (!capture.isOpened()) {
    std::fprintf(stderr,
                 "could not open the pipeline: is OpenCV built with GStreamer, and the "
                 "quorix plugin on GST_PLUGIN_PATH?\n");
    return 1;
  }
  cv::Mat frame;
  for (int i = 0; i < frames; ++i) {
    if (!capture.read(frame) || frame.empty()) {
      std::fprintf(stderr, "no frame %d\n", i);
      return 1;
    }
    const cv::Scalar mean = cv::mean(frame);
    std::printf("frame %d: %d x %d, mean blue %.1f green %.1f red %.1f\n", i, frame.cols,
                frame.rows, mean[0], mean[1], mean[2]);
  }
  std::printf("read %d frames\n", frames);
  return 0;
}
