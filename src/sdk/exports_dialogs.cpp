// The property dialog exports.
#include "QuorixSdk.h"
#include "sdk/export_frame.h"

using quorix::CQuorix;
using quorix::WithCamera;

extern "C" {

// Each dialog export hands `owner` to the matching camera method and passes its result back; 0 is
// WithCamera's result when no camera is reached.
QUORIX_API int32_t Quorix_SetImageDlg(QuorixHandle camera, QuorixWindow owner) {
  return WithCamera(camera, 0, [owner](CQuorix& c) { return c.SetImageDlg(owner); });
}
// Same pattern, for the Analog dialog.
QUORIX_API int32_t Quorix_SetAnalogDlg(QuorixHandle camera, QuorixWindow owner) {
  return WithCamera(camera, 0, [owner](CQuorix& c) { return c.SetAnalogDlg(owner); });
}
// Same pattern, for the camera dialog.
QUORIX_API int32_t Quorix_SetCameraDlg(QuorixHandle camera, QuorixWindow owner) {
  return WithCamera(camera, 0, [owner](CQuorix& c) { return c.SetCameraDlg(owner); });
}

}  // extern "C"
