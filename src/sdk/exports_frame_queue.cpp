// Exports of the frame queue (QuorixExt.h). They return a status and record nothing in the
// camera's error history.
#include <cstddef>
#include <cstring>
#include <new>
#include <vector>

#include "QuorixExt.h"
#include "camera/frame_info_records.h"
#include "output/image_writers.h"
#include "sdk/export_frame.h"

using quorix::CQuorix;
using quorix::WithCamera;

extern "C" {

// Queue calls pass QUORIX_EXT_ERR_UNKNOWN_HANDLE as the result for an unknown handle, so they
// answer with a queue status instead of 0.
QUORIX_API int32_t QuorixExt_SetFrameQueue(QuorixHandle camera, int32_t mode) {
  return WithCamera(camera, QUORIX_EXT_ERR_UNKNOWN_HANDLE,
                    [&](CQuorix& c) { return c.frame_queue().SetMode(mode); });
}

QUORIX_API int32_t QuorixExt_GetFrameQueue(QuorixHandle camera) {
  // -1 answers an unknown handle here rather than a status.
  return WithCamera(camera, -1, [](CQuorix& c) { return c.frame_queue().mode(); });
}

QUORIX_API int32_t QuorixExt_QueueBuffer(QuorixHandle camera, void* buffer, int64_t size) {
  return WithCamera(camera, QUORIX_EXT_ERR_UNKNOWN_HANDLE, [&](CQuorix& c) {
    // The size of one image is read from the camera at each call, with no row length requested,
    // and the queue checks the buffer against it.
    return c.frame_queue().Queue(buffer, size, c.ImageBytes(nullptr));
  });
}

QUORIX_API int32_t QuorixExt_WaitFrame(QuorixHandle camera, int32_t timeout_ms,
                                       QuorixExtFrame* frame) {
  return WithCamera(camera, QUORIX_EXT_ERR_UNKNOWN_HANDLE,
                    [&](CQuorix& c) { return c.frame_queue().Wait(timeout_ms, frame); });
}

QUORIX_API int32_t QuorixExt_FlushFrameQueue(QuorixHandle camera) {
  return WithCamera(camera, QUORIX_EXT_ERR_UNKNOWN_HANDLE,
                    [](CQuorix& c) { return c.frame_queue().Flush(); });
}

// Needs no camera: converts a basic frame info into the extended record and copies out only as
// many bytes as the caller's size allows, writing that size back.
QUORIX_API int32_t QuorixExt_GetFrameRecord(const QuorixFrameInfo* info, QuorixExtFrame* frame) {
  if (frame == nullptr || frame->size < 8) return QUORIX_EXT_ERR_ARGUMENT;
  QuorixExtFrame record{};
  if (!quorix::GetExtendedFrameRecord(info, record)) return QUORIX_EXT_ERR_ARGUMENT;
  record.size = frame->size;
  std::memcpy(frame, &record, frame->size < sizeof record ? frame->size : sizeof record);
  return QUORIX_EXT_OK;
}

QUORIX_API int32_t QuorixExt_SaveFrame(const QuorixExtFrame* frame, const char* path,
                                       int32_t format) {
  // The try block turns an allocation failure, such as the flip buffer's, into
  // QUORIX_EXT_ERR_MEMORY instead of letting the exception leave a C function.
  try {
    if (frame == nullptr || path == nullptr || path[0] == '\0' || format < QUORIX_FILE_BMP ||
        format > QUORIX_FILE_TIFF) {
      return QUORIX_EXT_ERR_ARGUMENT;
    }
    // The record's own size says which fields it has: an image needs all up to the row order.
    if (frame->size < offsetof(QuorixExtFrame, lost_before) || frame->status != QUORIX_EXT_OK ||
        frame->buffer == nullptr) {
      return QUORIX_EXT_ERR_ARGUMENT;
    }
    const int64_t row_bytes = frame->row_bytes;
    // Packed row length is the width times whole bytes per pixel; for example, 640 pixels at 24
    // bits gives 1920 bytes.
    const int64_t packed = static_cast<int64_t>(frame->width) * (frame->bits_per_pixel / 8);
    const bool known_depth = frame->bits_per_pixel % 8 == 0 && frame->bits_per_pixel >= 8 &&
                             frame->bits_per_pixel <= 64;
    // Rows must hold the packed pixels and be a multiple of 4 bytes, and all rows together must
    // fit in buffer_size; 480 rows of 1920 bytes need 921600 bytes.
    if (!known_depth || frame->width <= 0 || frame->height <= 0 || row_bytes < packed ||
        row_bytes % 4 != 0 || row_bytes * frame->height > frame->buffer_size) {
      return QUORIX_EXT_ERR_ARGUMENT;
    }
    const auto* bits = static_cast<const uint8_t*>(frame->buffer);
    std::vector<uint8_t> top_down;
    // Bottom-up frames are flipped into a copy, with row y taking source row height-1-y, so the
    // caller's buffer is not modified.
    if (frame->row_order == QUORIX_EXT_QUEUE_BOTTOM_UP) {
      // The writers read the first delivered row first.
      top_down.resize(static_cast<size_t>(row_bytes * frame->height));
      for (int32_t y = 0; y < frame->height; ++y) {
        std::memcpy(top_down.data() + static_cast<size_t>(row_bytes) * y,
                    bits + static_cast<size_t>(row_bytes) * (frame->height - 1 - y),
                    static_cast<size_t>(row_bytes));
      }
      bits = top_down.data();
    } else if (frame->row_order != QUORIX_EXT_QUEUE_TOP_DOWN) {
      return QUORIX_EXT_ERR_ARGUMENT;
    }
    const quorix::ImageView view{bits, frame->width, frame->height,
                                 static_cast<int32_t>(row_bytes), frame->bits_per_pixel};
    // A writer result of 0 becomes QUORIX_EXT_ERR_FILE.
    return quorix::SaveImageFile(path, view, format) != 0 ? QUORIX_EXT_OK : QUORIX_EXT_ERR_FILE;
  } catch (const std::bad_alloc&) {
    return QUORIX_EXT_ERR_MEMORY;
  }
}

}  // extern "C"
