// Exports of QuorixExt.h: stream statistics, frame delivery, PNG compression, error texts, buffer
// sizes, the clock setting and the stored video format. None of
// them records or posts an error, so they are safe to call at any time.
#include "QuorixExt.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <utility>

#include "QuorixSdk.h"
#include "device/qrx_sdk_lib.h"
#include "device/system_device_port.h"
#include "emulator/emulated_device_port.h"
#include "image/image_buffer.h"
#include "output/image_writers.h"
#include "sdk/export_frame.h"
#include "settings/settings_persistence.h"

using quorix::CQuorix;
using quorix::WithCamera;

namespace {

// Indexed directly by the basic error number, 0 to 13; QuorixExt_ErrorText checks the range first,
// so a new error number needs a text here and a larger array size.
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

// The frame queue's statuses, from QUORIX_EXT_ERR_UNKNOWN_HANDLE on.
constexpr std::array<const char*, 12> kQueueStatusTexts = {
    "unknown camera handle",
    "invalid argument: null pointer, record too small or value out of range",
    "the buffer is smaller than one image of the capture",
    "the buffer, or memory overlapping it, is already queued",
    "no frame within the time-out",
    "capture stopped",
    "the camera was released",
    "capture ended: the camera was unplugged or its frames could not be read",
    "not while capture runs",
    "out of memory",
    "the file could not be written",
    "the camera did not take the request",
};

// What an application sees first on a machine without the camera driver (and without emulation):
// no camera at capture, or a failed transfer. Those texts name the cause and the way out.
#if defined(_WIN32)
#define QUORIX_NO_DRIVER "no camera driver or no camera connected"
#else
#define QUORIX_NO_DRIVER "this system has no camera driver"
#endif
// Joined to each of the three texts below by literal concatenation; both macros are undefined
// after the table.
#define QUORIX_EMULATION_HINT " (set QUORIX_EMULATION=1 to use an emulated camera)"
// Looked up by error number, not by index, and used only while emulation is off and no real device
// has been opened.
constexpr std::array<std::pair<int32_t, const char*>, 3> kWithoutDriverTexts = {{
    {QUORIX_ERR_NOT_READY, "not ready: no camera, " QUORIX_NO_DRIVER QUORIX_EMULATION_HINT},
    {QUORIX_ERR_NOT_PRESENT, "camera not present: " QUORIX_NO_DRIVER QUORIX_EMULATION_HINT},
    {QUORIX_ERR_TRANSFER, "frame transfer failed: " QUORIX_NO_DRIVER QUORIX_EMULATION_HINT},
}};
#undef QUORIX_EMULATION_HINT
#undef QUORIX_NO_DRIVER

}  // namespace

extern "C" {

// Queue statuses are checked first: an error at or above QUORIX_EXT_ERR_UNKNOWN_HANDLE maps to
// index error minus that base, so the base gives the first text and base plus 11 the last; values
// past the queue table fall through to the basic checks.
QUORIX_API const char* QuorixExt_ErrorText(int32_t error) {
  if (error >= QUORIX_EXT_ERR_UNKNOWN_HANDLE &&
      static_cast<size_t>(error - QUORIX_EXT_ERR_UNKNOWN_HANDLE) < kQueueStatusTexts.size()) {
    return kQueueStatusTexts[static_cast<size_t>(error - QUORIX_EXT_ERR_UNKNOWN_HANDLE)];
  }
  // Negative numbers and numbers past the basic table get a fixed text instead of indexing out of
  // bounds.
  if (error < 0 || static_cast<size_t>(error) >= kErrorTexts.size()) return "unknown error";
  // With no emulation and no device opened yet, the three errors a missing driver causes get the
  // longer texts; otherwise the plain table text is returned.
  if (!quorix::EmulatorPort().enabled() && !quorix::SystemPort().opened_any()) {
    for (const auto& [number, text] : kWithoutDriverTexts) {
      if (number == error) return text;
    }
  }
  return kErrorTexts[static_cast<size_t>(error)];
}

QUORIX_API int32_t QuorixExt_GetStreamStatistics(QuorixHandle camera,
                                                 QuorixExtStreamStatistics* statistics) {
  // The record must reach at least the fields before frames_delivered; a null or shorter record
  // returns 0 without touching the camera.
  constexpr uint32_t kMinimumSize = offsetof(QuorixExtStreamStatistics, frames_delivered);
  if (statistics == nullptr || statistics->size < kMinimumSize) return 0;
  // All values go into a full local record, with the counters taken from one snapshot, and only
  // then are copied out.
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
    full.frames_queued = s.frames_queued;
    full.lost_no_buffer = s.lost_no_buffer;
    // Frames lost by overwriting are reported as the skipped frames, so both fields carry the same
    // count.
    full.lost_overwritten = s.frames_skipped;
    full.lost_failed_read = s.lost_failed_read;
    // A caller built against a shorter record gets only the fields it knows.
    const size_t bytes = statistics->size < sizeof full ? statistics->size : sizeof full;
    std::memcpy(statistics, &full, bytes);
    return 1;
  });
}

QUORIX_API int32_t QuorixExt_GetRecordingStatistics(QuorixHandle camera,
                                                    QuorixExtRecordingStatistics* statistics) {
  if (statistics == nullptr || statistics->size < 8) return 0;
  return WithCamera(camera, 0, [&](CQuorix& c) {
    const quorix::AviRecorder& recorder = c.recorder();
    QuorixExtRecordingStatistics full{};
    full.size = statistics->size;
    full.recording = recorder.recording() ? 1 : 0;
    full.frames_written = recorder.frames_written();
    // Captured is raised to at least the written count so the unsigned difference below cannot
    // wrap: 5 captured and 7 written reports 7 captured and 0 not written.
    full.frames_captured = std::max<uint64_t>(recorder.frames_captured(), full.frames_written);
    full.frames_not_written = full.frames_captured - full.frames_written;
    std::memcpy(statistics, &full, std::min<size_t>(statistics->size, sizeof full));
    return 1;
  });
}

QUORIX_API int32_t QuorixExt_SetFrameDelivery(QuorixHandle camera, int32_t delivery) {
  // Only the two named modes are accepted; any other value returns 0 and leaves the camera's order
  // unchanged.
  if (delivery != QUORIX_EXT_DELIVER_NEWEST && delivery != QUORIX_EXT_DELIVER_EVERY_FRAME) return 0;
  return WithCamera(camera, 0, [&](CQuorix& c) {
    c.SetFrameOrder(delivery == QUORIX_EXT_DELIVER_EVERY_FRAME ? quorix::FrameOrder::kInOrder
                                                               : quorix::FrameOrder::kNewest);
    return 1;
  });
}

// The -1 fallback is neither delivery mode; any order other than kInOrder reads as newest.
QUORIX_API int32_t QuorixExt_GetFrameDelivery(QuorixHandle camera) {
  return WithCamera(camera, -1, [](CQuorix& c) {
    return c.frame_order() == quorix::FrameOrder::kInOrder ? QUORIX_EXT_DELIVER_EVERY_FRAME
                                                           : QUORIX_EXT_DELIVER_NEWEST;
  });
}

QUORIX_API int32_t QuorixExt_SetPngCompression(QuorixHandle camera, int32_t compression) {
  // As with delivery, an unknown level returns 0 and changes nothing.
  if (compression != QUORIX_EXT_PNG_FAST && compression != QUORIX_EXT_PNG_SMALL) return 0;
  return WithCamera(camera, 0, [&](CQuorix& c) {
    c.SetPngCompression(compression == QUORIX_EXT_PNG_SMALL ? quorix::PngCompression::kSmall
                                                            : quorix::PngCompression::kFast);
    return 1;
  });
}

QUORIX_API int32_t QuorixExt_GetPngCompression(QuorixHandle camera) {
  return WithCamera(camera, -1, [](CQuorix& c) {
    return c.png_compression() == quorix::PngCompression::kSmall ? QUORIX_EXT_PNG_SMALL
                                                                 : QUORIX_EXT_PNG_FAST;
  });
}

QUORIX_API int64_t QuorixExt_GetBufferSize(QuorixHandle camera, int32_t top_down_rows,
                                           int32_t* row_bytes) {
  // The size does not depend on the row order; row_bytes is passed on to ImageBytes with the same
  // call.
  static_cast<void>(top_down_rows);  // both row orders copy the same padded rows
  return WithCamera(camera, int64_t{0}, [&](CQuorix& c) { return c.ImageBytes(row_bytes); });
}

QUORIX_API int32_t QuorixExt_GetClock(QuorixHandle camera) {
  // The clock is cast to int32_t; -1 is the result when no camera is reached.
  return WithCamera(camera, -1, [](CQuorix& c) { return static_cast<int32_t>(c.clock); });
}

QUORIX_API int32_t QuorixExt_LoadVideoFormat(QuorixHandle camera) {
  return WithCamera(camera, 0, [](CQuorix& c) { return c.ReloadStoredFormat(); });
}

QUORIX_API int32_t QuorixExt_SaveVideoFormat(QuorixHandle camera) {
  return WithCamera(camera, 0, [](CQuorix& c) {
    // Stores the current colour mode, wait time and clock keyed by the camera's device number.
    return quorix::SaveVideoFormat(c.device_number, {c.color_mode, c.wait_time_ms, c.clock});
  });
}

}  // extern "C"
