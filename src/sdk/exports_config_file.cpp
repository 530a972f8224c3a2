// Exports: the configuration file.
#include "QuorixSdk.h"
#include "sdk/export_frame.h"

using quorix::CQuorix;
using quorix::WithCamera;

extern "C" {

QUORIX_API int32_t Quorix_LoadConfigFileA(QuorixHandle camera, const char* path) {
  return WithCamera(camera, 0, [&](CQuorix& c) { return c.LoadConfigFile(path); });
}

QUORIX_API int32_t Quorix_LoadConfigFileW(QuorixHandle camera, const QuorixWChar* path) {
  return WithCamera(camera, 0, [&](CQuorix& c) {
    // QuorixWChar is a UTF-16 unit on both builds.
    const auto name = c.NarrowFileName(reinterpret_cast<const char16_t*>(path));
    return name ? c.LoadConfigFile(name->c_str()) : 0;
  });
}

}  // extern "C"
