// Exports: image values by identifier, and the named pairs that forward a fixed identifier.
#include "QuorixSdk.h"
#include "sdk/export_frame.h"

using quorix::CQuorix;
using quorix::WithCamera;

extern "C" {

// Both generic calls hand the identifier to the camera unchecked; the camera's method decides what
// an unknown identifier does.
QUORIX_API int32_t Quorix_GetFilterValue(QuorixHandle camera, int32_t id, int32_t* valid) {
  return WithCamera(camera, 0, [&](CQuorix& c) { return c.GetFilterValue(id, valid); });
}

QUORIX_API int32_t Quorix_SetFilterValue(QuorixHandle camera, int32_t id, int32_t value) {
  return WithCamera(camera, 0, [&](CQuorix& c) { return c.SetFilterValue(id, value); });
}

// Expands to one Get/Set pair per entry; each pair forwards its fixed identifier to the generic
// calls above, and the range argument is not used here.
#define QUORIX_DEFINE_FILTER_VALUE_PAIR(name, id, range)                     \
  QUORIX_API int32_t Quorix_Get##name(QuorixHandle camera, int32_t* valid) { \
    return Quorix_GetFilterValue(camera, id, valid);                         \
  }                                                                          \
  QUORIX_API int32_t Quorix_Set##name(QuorixHandle camera, int32_t value) {  \
    return Quorix_SetFilterValue(camera, id, value);                         \
  }
// The list macro supplies the name, identifier and range for each pair.
QUORIX_FILTER_VALUES(QUORIX_DEFINE_FILTER_VALUE_PAIR)
#undef QUORIX_DEFINE_FILTER_VALUE_PAIR

}  // extern "C"
