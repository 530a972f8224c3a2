// Exports: image files and AVI recording.
#include "QuorixSdk.h"
#include "sdk/export_frame.h"

using quorix::CQuorix;
using quorix::WithCamera;

namespace {
// The C header's UTF-16 unit is wchar_t on Windows and uint16_t elsewhere; both are 16 bits.
static_assert(sizeof(QuorixWChar) == sizeof(char16_t));
// Reinterprets the caller's 16-bit units as char16_t without copying; the static_assert above
// guarantees equal size, and null passes through as null.
const char16_t* AsUtf16(const QuorixWChar* text) {
  return reinterpret_cast<const char16_t*>(text);
}
}  // namespace

extern "C" {

// The narrow and wide forms forward to the camera's own methods; the wide ones only retype the
// path.
QUORIX_API int32_t Quorix_SaveImage(QuorixHandle camera, const char* path, int32_t format) {
  return WithCamera(camera, 0, [&](CQuorix& c) { return c.SaveImage(path, format); });
}

QUORIX_API int32_t Quorix_SaveImageW(QuorixHandle camera, const QuorixWChar* path, int32_t format) {
  return WithCamera(camera, 0, [&](CQuorix& c) { return c.SaveImageW(AsUtf16(path), format); });
}

// duration_ms and preview go unchanged to the camera's Record method, which gives them their
// meaning.
QUORIX_API int32_t Quorix_Record(QuorixHandle camera, const char* path, int32_t duration_ms,
                                 int32_t preview) {
  return WithCamera(camera, 0, [&](CQuorix& c) { return c.Record(path, duration_ms, preview); });
}

QUORIX_API int32_t Quorix_RecordW(QuorixHandle camera, const QuorixWChar* path, int32_t duration_ms,
                                  int32_t preview) {
  return WithCamera(camera, 0,
                    [&](CQuorix& c) { return c.RecordW(AsUtf16(path), duration_ms, preview); });
}

}  // extern "C"
