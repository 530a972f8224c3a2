// Exports of functions this camera does not support. The five post-only names are one function,
// and so are the two zero-format names.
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
QUORIX_API int32_t Quorix_GetVideoFormat(QuorixHandle camera, int32_t* value) {
  return ZeroFormat(camera, value);
}

// The other post-only names are that same function, and Quorix_GetSamplingRate is
// Quorix_GetVideoFormat: every one takes the handle first and never reads what follows, which the
// calling convention passes in registers of its own.
#pragma GCC diagnostic push
#if !defined(__clang__)  // clang does not compare an alias's type with its target's
#pragma GCC diagnostic ignored "-Wattribute-alias"
#endif
QUORIX_API int32_t Quorix_Fpga_WriteRegister(QuorixHandle camera, int32_t, int32_t)
    __attribute__((alias("Quorix_Fpga_ReadRegister")));
QUORIX_API int32_t Quorix_Fps(QuorixHandle camera, int32_t)
    __attribute__((alias("Quorix_Fpga_ReadRegister")));
QUORIX_API int32_t Quorix_SetCrossbar(QuorixHandle camera, int32_t, int32_t)
    __attribute__((alias("Quorix_Fpga_ReadRegister")));
QUORIX_API int32_t Quorix_SetSamplingRate(QuorixHandle camera, int32_t)
    __attribute__((alias("Quorix_Fpga_ReadRegister")));
QUORIX_API int32_t Quorix_GetSamplingRate(QuorixHandle camera, int32_t* value)
    __attribute__((alias("Quorix_GetVideoFormat")));
#pragma GCC diagnostic pop

}  // extern "C"
