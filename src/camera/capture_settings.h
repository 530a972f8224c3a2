// What capture reads of the camera object's settings and writes back: references to the camera
// object's own fields, which keep their reference names and stay settable from any thread.
#pragma once

#include <cstdint>

#include "camera/capture_modes.h"
#include "common/relaxed.h"
#include "settings/camera_settings.h"

namespace quorix {

// The colour mode and size the buffers were made for by a preparation. A running capture works
// from the one it started with, so the settings for the next capture can change meanwhile.
struct PreparedCapture {
  int32_t color_mode = -1;
  int32_t width = 0;
  int32_t height = 0;
};

struct CaptureSettings {
  const SizeRecord& capture_window;
  const RelaxedInt& color_mode;
  const RelaxedInt& sub_sample;
  const RelaxedInt& wait_time_ms;
  const RelaxedInt& clock;
  const RelaxedInt& frame_order;  // a FrameOrder
  RelaxedInt& capture_mode;       // a CaptureMode
  RelaxedInt& trigger_timeout_ms;
  RelaxedInt& image_ready;
  RelaxedInt& frame_rate;  // tenths of a frame per second

  struct ImageSize {
    int32_t width;
    int32_t height;
  };
  // The image size of the capture window after sub-sampling.
  ImageSize image_size() const {
    const int32_t divisor = SubSampleDivisor(sub_sample);
    return {capture_window.effective_width / divisor, capture_window.effective_height / divisor};
  }
  // True when buffers made for `run` still fit the capture window.
  bool Fits(const PreparedCapture& run) const {
    const ImageSize size = image_size();
    return run.width == size.width && run.height == size.height;
  }
  bool running() const {
    const int32_t mode = capture_mode;
    return mode == kCaptureContinuous || mode == kCaptureTrigger;
  }
};
}  // namespace quorix
