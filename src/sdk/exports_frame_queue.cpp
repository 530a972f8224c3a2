// Exports of the frame queue (QuorixExt.h). They return a status and record nothing in the
// camera's error history.
#include <cstring>

#include "QuorixExt.h"
#include "camera/frame_info_records.h"
#include "sdk/export_frame.h"

using quorix::CQuorix;
using quorix::WithCamera;

extern "C" {

QUORIX_API int32_t QuorixExt_SetFrameQueue(QuorixHandle camera, int32_t mode) {
  return WithCamera(camera, QUORIX_EXT_ERR_UNKNOWN_HANDLE,
                    [&](CQuorix& c) { return c.frame_queue().SetMode(mode); });
}

QUORIX_API int32_t QuorixExt_GetFrameQueue(QuorixHandle camera) {
  return WithCamera(camera, -1, [](CQuorix& c) { return c.frame_queue().mode(); });
}

QUORIX_API int32_t QuorixExt_QueueBuffer(QuorixHandle camera, void* buffer, int64_t size) {
  return WithCamera(camera, QUORIX_EXT_ERR_UNKNOWN_HANDLE, [&](CQuorix& c) {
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

QUORIX_API int32_t QuorixExt_GetFrameRecord(const QuorixFrameInfo* info, QuorixExtFrame* frame) {
  if (frame == nullptr || frame->size < 8) return QUORIX_EXT_ERR_ARGUMENT;
  QuorixExtFrame record{};
  if (!quorix::GetExtendedFrameRecord(info, record)) return QUORIX_EXT_ERR_ARGUMENT;
  record.size = frame->size;
  std::memcpy(frame, &record, frame->size < sizeof record ? frame->size : sizeof record);
  return QUORIX_EXT_OK;
}

}  // extern "C"
