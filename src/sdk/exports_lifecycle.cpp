// Exports: handles, errors and the camera object's lifecycle.
#include "QuorixSdk.h"
#include "quorix_version.h"
#include "sdk/export_frame.h"

using quorix::CQuorix;
using quorix::WithCamera;

namespace {
constexpr int32_t kDllVersion = QUORIX_VERSION_NUMBER;
}  // namespace

extern "C" {

QUORIX_API QuorixHandle Quorix_Initialize(QuorixWindow notify_window) {
  try {
    const uint32_t handle = quorix::Registry().CreateCamera();
    if (handle == 0) return 0;
    WithCamera(static_cast<QuorixHandle>(handle), 0,
               [&](CQuorix& camera) { return camera.Initialize(notify_window); });
    return static_cast<QuorixHandle>(handle);
  } catch (...) {
    return 0;
  }
}

QUORIX_API int32_t Quorix_Release(QuorixHandle camera) {
  try {
    auto detached = quorix::Registry().Detach(static_cast<uint32_t>(camera));
    if (!detached) return 0;
    // The application may reuse its frame buffer once this returns: capture ends here, and no
    // call on another thread that still holds the camera (and so delays its destruction) can
    // start it again.
    detached->EndCaptureForGood();
    detached.reset();  // destroys the camera unless a call on another thread still holds it
    return 1;
  } catch (...) {
    return 0;
  }
}

QUORIX_API int32_t Quorix_GetLastError(QuorixHandle camera) {
  return WithCamera(camera, 0, [](CQuorix& c) { return c.GetLastError(); });
}

QUORIX_API int32_t Quorix_GetDllVersion(void) {
  return kDllVersion;
}

QUORIX_API int32_t Quorix_Close(QuorixHandle camera) {
  return WithCamera(camera, 0, [](CQuorix& c) { return c.Close(); });
}

}  // extern "C"
