// Exports of functions this camera does not support. The five post-only names and the two
// zero-format names each share one behaviour.
#include "QuorixSdk.h"
#include "sdk/export_frame.h"

using quorix::CQuorix;
using quorix::WithCamera;

namespace {

int32_t RecordNotSupported(QuorixHandle camera) {
  return WithCamera(camera, 0, [](CQuorix& c) {
    c.RecordError(QUORIX_ERR_NOT_SUPPORTED);
    return -1;
  });
}

int32_t PostNotSupported(QuorixHandle camera) {
  return WithCamera(camera, 0, [](CQuorix& c) {
    c.PostError(QUORIX_ERR_NOT_SUPPORTED);
    return 0;
  });
}

int32_t ZeroFormat(QuorixHandle camera, int32_t* value) {
  return WithCamera(camera, 0, [value](CQuorix&) {
    if (value != nullptr) *value = 0;
    return 0;
  });
}

}  // namespace

extern "C" {

QUORIX_API int32_t Quorix_GetConfigFilter(QuorixHandle camera, int32_t, int32_t*) {
  return RecordNotSupported(camera);
}
QUORIX_API int32_t Quorix_SetConfigFilter(QuorixHandle camera, int32_t, int32_t) {
  return RecordNotSupported(camera);
}
QUORIX_API int32_t Quorix_Fpga_ReadRegister(QuorixHandle camera, int32_t, int32_t*) {
  return PostNotSupported(camera);
}
QUORIX_API int32_t Quorix_Fpga_WriteRegister(QuorixHandle camera, int32_t, int32_t) {
  return PostNotSupported(camera);
}
QUORIX_API int32_t Quorix_Fps(QuorixHandle camera, int32_t) {
  return PostNotSupported(camera);
}
QUORIX_API int32_t Quorix_SetCrossbar(QuorixHandle camera, int32_t, int32_t) {
  return PostNotSupported(camera);
}
QUORIX_API int32_t Quorix_SetSamplingRate(QuorixHandle camera, int32_t) {
  return PostNotSupported(camera);
}
QUORIX_API int32_t Quorix_GetVideoFormat(QuorixHandle camera, int32_t* value) {
  return ZeroFormat(camera, value);
}
QUORIX_API int32_t Quorix_GetSamplingRate(QuorixHandle camera, int32_t* value) {
  return ZeroFormat(camera, value);
}

}  // extern "C"
