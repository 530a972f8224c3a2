/* The camera settings that quorixsrc exposes as properties: one table of names, ranges and the
 * library's getter and setter for each. */
#ifndef QUORIX_CAMERA_SETTINGS_H
#define QUORIX_CAMERA_SETTINGS_H

#include <gst/gst.h>

#include <QuorixSdk.h>

#include "quorix_param_spec.h"

G_BEGIN_DECLS

#define GST_TYPE_QUORIX_CLOCK (gst_quorix_clock_get_type())
GType gst_quorix_clock_get_type(void);
#define GST_TYPE_QUORIX_AUTO_EXPOSURE (gst_quorix_auto_exposure_get_type())
GType gst_quorix_auto_exposure_get_type(void);
#define GST_TYPE_QUORIX_GRAY_MODE (gst_quorix_gray_mode_get_type())
GType gst_quorix_gray_mode_get_type(void);
#define GST_TYPE_QUORIX_FRAME_DELIVERY (gst_quorix_frame_delivery_get_type())
GType gst_quorix_frame_delivery_get_type(void);

typedef struct {
  /* The property: G_TYPE_INT, G_TYPE_BOOLEAN or one of the enum types above (every value is an
   * int32 for the library). Its default is the library's own for a camera with nothing stored. A
   * setting the application does not set keeps the camera's stored value, except when
   * apply_default is set. */
  QuorixParamDescription param;
  int32_t (*get)(QuorixHandle camera, int32_t* valid); /* NULL: the element's value */
  int32_t (*set)(QuorixHandle camera, int32_t value);
  gboolean apply_default;
} QuorixCameraSetting;

/* The settings in the order they are applied to a camera: the clock first, since the exposure
 * time in microseconds is converted to lines at the clock. */
const QuorixCameraSetting* quorix_camera_settings(guint* count);

G_END_DECLS

#endif /* QUORIX_CAMERA_SETTINGS_H */
