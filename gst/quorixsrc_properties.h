/* The quorixsrc element's properties (quorixsrc_properties.c), and what that file and the
 * element's own (gstquorixsrc.c) share. */
#pragma once

#include "gstquorixsrc.h"

G_BEGIN_DECLS

#define SENSOR_WIDTH 1360
#define SENSOR_HEIGHT 1024

/* Installs the properties and their set and get handlers on the element's class. */
void gst_quorix_src_install_properties(GObjectClass* gobject_class);

/* Every property's default on a new element. */
void gst_quorix_src_init_properties(GstQuorixSrc* self);

/* The settings the application chose, in table order, on a camera just opened. */
void gst_quorix_src_apply_settings(GstQuorixSrc* self, QuorixHandle camera);

/* The stream statistics as a structure (the stats property, and the element's messages); zeros
 * without a camera. */
GstStructure* gst_quorix_src_statistics(QuorixHandle camera);

/* From gstquorixsrc.c: the newest error of the camera's history as text (empties the history),
 * and the element's open camera (0 if none). */
const gchar* gst_quorix_src_take_error_text(QuorixHandle camera);
QuorixHandle gst_quorix_src_current_camera(GstQuorixSrc* self);

G_END_DECLS
