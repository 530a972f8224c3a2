// Exports: capture operations, the exposure time and the preview window.
#include "QuorixSdk.h"
#include "sdk/export_frame.h"

using quorix::CQuorix;
using quorix::WithCamera;

extern "C" {

// Every export here passes 0 as WithCamera's unknown-handle value. The caller therefore sees 0
// both for a handle the registry does not know and for an exception thrown inside the camera call;
// an out-of-memory failure is also recorded on the camera.
QUORIX_API int32_t Quorix_Capture(QuorixHandle camera) {
  return WithCamera(camera, 0, [](CQuorix& c) { return c.Capture(); });
}

QUORIX_API int32_t Quorix_SnapShot(QuorixHandle camera, uint8_t* buffer, int32_t size,
                                   int32_t top_down_rows) {
  // The lambda captures by reference and runs before WithCamera returns, so the arguments are
  // still alive. The buffer and size reach the camera as given.
  return WithCamera(camera, 0, [&](CQuorix& c) { return c.SnapShot(buffer, size, top_down_rows); });
}

QUORIX_API int32_t Quorix_GetImage(QuorixHandle camera, uint8_t* buffer, int32_t size,
                                   int32_t top_down_rows) {
  return WithCamera(camera, 0, [&](CQuorix& c) { return c.GetImage(buffer, size, top_down_rows); });
}

QUORIX_API int32_t Quorix_StartPreview(QuorixHandle camera) {
  // The camera's StartPreviewAlone does the work; only the handle is used.
  return WithCamera(camera, 0, [](CQuorix& c) { return c.StartPreviewAlone(); });
}

QUORIX_API int32_t Quorix_StopPreview(QuorixHandle camera) {
  return WithCamera(camera, 0, [](CQuorix& c) { return c.StopPreview(); });
}

QUORIX_API int32_t Quorix_Preview(QuorixHandle camera) {
  return WithCamera(camera, 0, [](CQuorix& c) { return c.Preview(); });
}

QUORIX_API int32_t Quorix_CallBackPreview(QuorixHandle camera, QuorixWindow window, uint8_t* buffer,
                                          int32_t size, int32_t top_down_rows) {
  // The window, buffer, size and row order go to the camera unchanged, and any checking of them is
  // the camera's.
  return WithCamera(camera, 0, [&](CQuorix& c) {
    return c.CallBackPreview(window, buffer, size, top_down_rows);
  });
}

QUORIX_API int32_t Quorix_Trigger(QuorixHandle camera, QuorixWindow window, uint8_t* buffer,
                                  int32_t size, int32_t top_down_rows) {
  return WithCamera(camera, 0,
                    [&](CQuorix& c) { return c.Trigger(window, buffer, size, top_down_rows); });
}

// Answers 0 for any handle without a registry lookup; both arguments are ignored.
QUORIX_API int32_t Quorix_GetStatus(QuorixHandle /*camera*/, int32_t /*unused*/) {
  return 0;
}

QUORIX_API int32_t Quorix_GetRealExposureTime(QuorixHandle camera, int32_t* valid) {
  // valid is forwarded as given. For an unknown handle it is left untouched, because the lambda
  // never runs.
  return WithCamera(camera, 0, [&](CQuorix& c) { return c.GetRealExposureTime(valid); });
}

QUORIX_API int32_t Quorix_SetRealExposureTime(QuorixHandle camera, int32_t microseconds) {
  return WithCamera(camera, 0, [&](CQuorix& c) { return c.SetRealExposureTime(microseconds); });
}

QUORIX_API int32_t Quorix_SetPreviewWindow(QuorixHandle camera, QuorixWindow parent, int32_t x,
                                           int32_t y, int32_t width, int32_t height) {
  // All five window arguments are forwarded unchanged.
  return WithCamera(camera, 0,
                    [&](CQuorix& c) { return c.SetPreviewWindow(parent, x, y, width, height); });
}

}  // extern "C"
