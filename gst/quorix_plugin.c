/* The quorix plugin: the quorixsrc element. */
#include <gst/gst.h>

#include "gstquorixsrc.h"

#ifndef PACKAGE
/* The fallback package name that GST_PLUGIN_DEFINE reads when the build does not define PACKAGE. */
#define PACKAGE "quorixsdk"
#endif

/* Registers quorixsrc at GST_RANK_NONE, so automatic element selection never picks it and
   pipelines must name it. */
static gboolean plugin_init(GstPlugin* plugin) {
  return gst_element_register(plugin, "quorixsrc", GST_RANK_NONE, GST_TYPE_QUORIX_SRC);
}

GST_PLUGIN_DEFINE(GST_VERSION_MAJOR, GST_VERSION_MINOR, quorix, "Quorix M41 camera", plugin_init,
                  QUORIX_GST_VERSION, "LGPL", "Quorix SDK", "https://example.invalid/quorix")
