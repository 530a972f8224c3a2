// Exports: the capture window.
#include "QuorixSdk.h"
#include "sdk/export_frame.h"

using quorix::CQuorix;
using quorix::WithCamera;

extern "C" {

// Unknown handles and exceptions give 0 from every export here.
QUORIX_API int32_t Quorix_SetCaptureWindow(QuorixHandle camera, int32_t width, int32_t height) {
  return WithCamera(camera, 0, [&](CQuorix& c) { return c.SetCaptureWindow(width, height); });
}

QUORIX_API int32_t Quorix_SetCaptureWindowEx(QuorixHandle camera, int32_t total_width,
                                             int32_t horizontal_start, int32_t effective_width,
                                             int32_t total_height, int32_t vertical_start,
                                             int32_t effective_height) {
  // The six values go to the camera unchanged, and checking them is the camera's job.
  return WithCamera(camera, 0, [&](CQuorix& c) {
    return c.SetCaptureWindowEx(total_width, horizontal_start, effective_width, total_height,
                                vertical_start, effective_height);
  });
}

QUORIX_API int32_t Quorix_GetCaptureWindowEx(QuorixHandle camera, int32_t* total_width,
                                             int32_t* horizontal_start, int32_t* effective_width,
                                             int32_t* total_height, int32_t* vertical_start,
                                             int32_t* effective_height) {
  // For an unknown handle, none of the six output pointers is written.
  return WithCamera(camera, 0, [&](CQuorix& c) {
    return c.GetCaptureWindowEx(total_width, horizontal_start, effective_width, total_height,
                                vertical_start, effective_height);
  });
}

QUORIX_API int32_t Quorix_Width(QuorixHandle camera) {
  // Reads the stored effective width directly, without a camera method. It reflects the last
  // capture window set, and is 0 for an unknown handle.
  return WithCamera(camera, 0, [](CQuorix& c) { return c.capture_window.effective_width.load(); });
}

QUORIX_API int32_t Quorix_Height(QuorixHandle camera) {
  // Same as Width, for the effective height.
  return WithCamera(camera, 0, [](CQuorix& c) { return c.capture_window.effective_height.load(); });
}

}  // extern "C"
