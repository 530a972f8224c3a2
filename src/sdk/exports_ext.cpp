// Exports of QuorixExt.h: stream statistics, frame delivery, error texts and buffer sizes. None of
// them records or posts an error, so they are safe to call at any time.
#include "QuorixExt.h"

#include <array>
#include <cstddef>
#include <cstring>

#include "QuorixSdk.h"
#include "image/image_buffer.h"
#include "sdk/export_frame.h"

using quorix::CQuorix;
using quorix::WithCamera;

namespace {

constexpr std::array<const char*, 14> kErrorTexts = {
    "no error",
    "not ready: no camera, or not allowed in this capture mode",
    "camera not present or in use by another program",
    "a thread or event could not be created",
    "window or stored capture size not available",
    "out of memory, or the buffer is too small",
    "device request failed",
    "capture window invalid",
    "frame transfer failed",
    "invalid argument or value out of range",
    "unknown error",
    "not supported by this camera",
    "file name or file could not be used",
    "transfer stopped, or no frame within the wait limit",
};

constexpr int32_t kBitsPerPixelOfMode[] = {8, 16, 24, 32, 48, 64};

}  // namespace

extern "C" {

QUORIX_API const char* QuorixExt_ErrorText(int32_t error) {
  if (error < 0 || static_cast<size_t>(error) >= kErrorTexts.size()) return "unknown error";
  return kErrorTexts[static_cast<size_t>(error)];
}

QUORIX_API int32_t QuorixExt_GetStreamStatistics(QuorixHandle camera,
                                                 QuorixExtStreamStatistics* statistics) {
  constexpr uint32_t kMinimumSize = offsetof(QuorixExtStreamStatistics, frames_delivered);
  if (statistics == nullptr || statistics->size < kMinimumSize) return 0;
  return WithCamera(camera, 0, [&](CQuorix& c) {
    const quorix::StreamStatisticsSnapshot s = c.capture_statistics().Snapshot();
    QuorixExtStreamStatistics full{};
    full.size = statistics->size;
    full.capturing = c.CaptureRunning() ? 1 : 0;
    full.frames_delivered = s.frames_delivered;
    full.frames_converted = s.frames_converted;
    full.frames_skipped = s.frames_skipped;
    full.failed_reads = s.failed_reads;
    full.short_reads = s.short_reads;
    full.last_sequence = s.last_sequence;
    full.last_arrival_us = s.last_arrival_us;
    full.frame_rate_tenths = c.frame_rate;
    // A caller built against a shorter record gets only the fields it knows.
    const size_t bytes = statistics->size < sizeof full ? statistics->size : sizeof full;
    std::memcpy(statistics, &full, bytes);
    return 1;
  });
}

QUORIX_API int32_t QuorixExt_SetFrameDelivery(QuorixHandle camera, int32_t delivery) {
  if (delivery != QUORIX_EXT_DELIVER_NEWEST && delivery != QUORIX_EXT_DELIVER_EVERY_FRAME) return 0;
  return WithCamera(camera, 0, [&](CQuorix& c) {
    c.SetFrameOrder(delivery == QUORIX_EXT_DELIVER_EVERY_FRAME ? quorix::FrameOrder::kInOrder
                                                               : quorix::FrameOrder::kNewest);
    return 1;
  });
}

QUORIX_API int32_t QuorixExt_GetFrameDelivery(QuorixHandle camera) {
  return WithCamera(camera, -1, [](CQuorix& c) {
    return c.frame_order() == quorix::FrameOrder::kInOrder ? QUORIX_EXT_DELIVER_EVERY_FRAME
                                                           : QUORIX_EXT_DELIVER_NEWEST;
  });
}

QUORIX_API int64_t QuorixExt_GetBufferSize(QuorixHandle camera, int32_t top_down_rows,
                                           int32_t* row_bytes) {
  static_cast<void>(top_down_rows);  // both row orders copy the same padded rows
  return WithCamera(camera, int64_t{0}, [&](CQuorix& c) -> int64_t {
    const int32_t mode = c.color_mode;
    const int32_t width = c.capture_window.effective_width;
    const int32_t height = c.capture_window.effective_height;
    // A window that capture would refuse stays stored (Quorix_SetCaptureWindowEx keeps it): no
    // buffer fits it. The sizes read here are checked themselves too, as a setter on another
    // thread may change the window between the reads.
    const bool capturable = c.CheckCaptureWindow() != 0 && width > 0 && height > 0 &&
                            width <= CQuorix::kSensorWidth && height <= CQuorix::kSensorHeight;
    if (mode < 0 || mode > 5 || !capturable) {
      if (row_bytes != nullptr) *row_bytes = 0;
      return 0;
    }
    const int64_t stride = quorix::ImageStride(width, kBitsPerPixelOfMode[mode]);
    if (row_bytes != nullptr) *row_bytes = static_cast<int32_t>(stride);
    return stride * height;
  });
}

}  // extern "C"
