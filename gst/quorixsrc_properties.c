/* The quorixsrc element's properties: their table, set and get, and how each chosen value reaches
 * the camera (at once while it is open, otherwise when it opens). */
#include "quorixsrc_properties.h"

#include <string.h>

#include <QuorixExt.h>

#include "quorix_camera_settings.h"

GST_DEBUG_CATEGORY_EXTERN(gst_quorix_src_debug);
#define GST_CAT_DEFAULT gst_quorix_src_debug

enum {
  PROP_0,
  PROP_CAMERA,
  PROP_OFFSET_X,
  PROP_OFFSET_Y,
  PROP_WIDTH,
  PROP_HEIGHT,
  PROP_TRIGGER_MODE,
  PROP_SCALE_SAMPLES,
  PROP_BUFFERS,
  PROP_STATS_INTERVAL,
  PROP_STATS,
  PROP_WHITE_BALANCE,
  PROP_COLOR_MODE,
  PROP_FIRST_SETTING, /* the camera settings' table follows */
};

#define GST_TYPE_QUORIX_WHITE_BALANCE (gst_quorix_white_balance_get_type())
static GType gst_quorix_white_balance_get_type(void) {
  static GType type = 0;
  static const GEnumValue values[] = {
      {GST_QUORIX_WHITE_BALANCE_OFF, "Off: the white-balance gains as set", "off"},
      {GST_QUORIX_WHITE_BALANCE_AUTO, "Measured on every frame", "auto"},
      {GST_QUORIX_WHITE_BALANCE_ONCE, "Measured on the next frame, then kept", "once"},
      {0, NULL, NULL},
  };
  if (g_once_init_enter(&type))
    g_once_init_leave(&type, g_enum_register_static("GstQuorixWhiteBalance", values));
  return type;
}

/* ---- Camera settings ---- */

static void apply_white_balance(GstQuorixSrc* self, QuorixHandle camera,
                                GstQuorixWhiteBalance mode) {
  if (!Quorix_SetBayerGainAuto(camera, mode != GST_QUORIX_WHITE_BALANCE_OFF)) {
    GST_ELEMENT_WARNING(self, RESOURCE, SETTINGS, ("Could not set the white balance"),
                        ("%s", gst_quorix_src_take_error_text(camera)));
    return;
  }
  g_atomic_int_set(&self->white_balance_once_pending, mode == GST_QUORIX_WHITE_BALANCE_ONCE);
}

static gboolean apply_setting(GstQuorixSrc* self, QuorixHandle camera,
                              const QuorixCameraSetting* setting, gint value) {
  if (setting->set(camera, value)) return TRUE;
  GST_ELEMENT_WARNING(self, RESOURCE, SETTINGS, ("Could not set %s to %d", setting->name, value),
                      ("%s", gst_quorix_src_take_error_text(camera)));
  return FALSE;
}

/* The settings the application chose, in table order, on a camera just opened. */
void gst_quorix_src_apply_settings(GstQuorixSrc* self, QuorixHandle camera) {
  guint count = 0;
  const QuorixCameraSetting* settings = quorix_camera_settings(&count);
  for (guint i = 0; i < count; i++) {
    GST_OBJECT_LOCK(self);
    const gboolean chosen = (self->settings_set & (G_GUINT64_CONSTANT(1) << i)) != 0;
    const gint value = self->setting_values[i];
    GST_OBJECT_UNLOCK(self);
    if (chosen || settings[i].apply_default) apply_setting(self, camera, &settings[i], value);
  }
  GST_OBJECT_LOCK(self);
  const gboolean white_balance_set = self->white_balance_set;
  const GstQuorixWhiteBalance white_balance = self->white_balance;
  GST_OBJECT_UNLOCK(self);
  if (white_balance_set) apply_white_balance(self, camera, white_balance);
}

/* ---- Properties ---- */

static void gst_quorix_src_set_property(GObject* object, guint prop_id, const GValue* value,
                                        GParamSpec* pspec) {
  GstQuorixSrc* self = GST_QUORIX_SRC(object);
  guint count = 0;
  const QuorixCameraSetting* settings = quorix_camera_settings(&count);
  if (prop_id >= PROP_FIRST_SETTING && prop_id < PROP_FIRST_SETTING + count) {
    const guint i = prop_id - PROP_FIRST_SETTING;
    const GType type = settings[i].type();
    const gint v = type == G_TYPE_INT       ? g_value_get_int(value)
                   : type == G_TYPE_BOOLEAN ? g_value_get_boolean(value)
                                            : g_value_get_enum(value);
    GST_OBJECT_LOCK(self);
    self->setting_values[i] = v;
    self->settings_set |= G_GUINT64_CONSTANT(1) << i;
    const QuorixHandle camera = self->camera;
    GST_OBJECT_UNLOCK(self);
    if (camera != 0) apply_setting(self, camera, &settings[i], v);
    return;
  }

  GST_OBJECT_LOCK(self);
  switch (prop_id) {
    case PROP_CAMERA:
      self->camera_index = g_value_get_int(value);
      break;
    case PROP_OFFSET_X:
      self->offset_x = g_value_get_int(value);
      break;
    case PROP_OFFSET_Y:
      self->offset_y = g_value_get_int(value);
      break;
    case PROP_WIDTH:
      self->width = g_value_get_int(value);
      break;
    case PROP_HEIGHT:
      self->height = g_value_get_int(value);
      break;
    case PROP_TRIGGER_MODE:
      self->trigger_mode = g_value_get_boolean(value);
      break;
    case PROP_SCALE_SAMPLES:
      self->scale_samples = g_value_get_boolean(value);
      break;
    case PROP_BUFFERS:
      self->buffer_count = g_value_get_uint(value);
      break;
    case PROP_STATS_INTERVAL:
      self->stats_interval_ms = g_value_get_uint(value);
      break;
    case PROP_WHITE_BALANCE: {
      self->white_balance = (GstQuorixWhiteBalance)g_value_get_enum(value);
      self->white_balance_set = TRUE;
      const QuorixHandle camera = self->camera;
      const GstQuorixWhiteBalance mode = self->white_balance;
      GST_OBJECT_UNLOCK(self);
      if (camera != 0) apply_white_balance(self, camera, mode);
      return;
    }
    default:
      G_OBJECT_WARN_INVALID_PROPERTY_ID(object, prop_id, pspec);
      break;
  }
  GST_OBJECT_UNLOCK(self);
}

static void gst_quorix_src_get_property(GObject* object, guint prop_id, GValue* value,
                                        GParamSpec* pspec) {
  GstQuorixSrc* self = GST_QUORIX_SRC(object);
  guint count = 0;
  const QuorixCameraSetting* settings = quorix_camera_settings(&count);
  if (prop_id >= PROP_FIRST_SETTING && prop_id < PROP_FIRST_SETTING + count) {
    const guint i = prop_id - PROP_FIRST_SETTING;
    GST_OBJECT_LOCK(self);
    gint v = self->setting_values[i];
    const QuorixHandle camera = self->camera;
    GST_OBJECT_UNLOCK(self);
    if (camera != 0 && settings[i].get != NULL) {
      /* An open camera answers for itself (the exposure time comes back in whole lines). */
      int32_t valid = 0;
      const int32_t read = settings[i].get(camera, &valid);
      if (valid) v = read;
    }
    const GType type = settings[i].type();
    if (type == G_TYPE_INT)
      g_value_set_int(value, v);
    else if (type == G_TYPE_BOOLEAN)
      g_value_set_boolean(value, v != 0);
    else
      g_value_set_enum(value, v);
    return;
  }
  if (prop_id == PROP_STATS) {
    g_value_take_boxed(value, gst_quorix_src_statistics(gst_quorix_src_current_camera(self)));
    return;
  }

  GST_OBJECT_LOCK(self);
  switch (prop_id) {
    case PROP_CAMERA:
      g_value_set_int(value, self->camera_index);
      break;
    case PROP_OFFSET_X:
      g_value_set_int(value, self->offset_x);
      break;
    case PROP_OFFSET_Y:
      g_value_set_int(value, self->offset_y);
      break;
    case PROP_WIDTH:
      g_value_set_int(value, self->width);
      break;
    case PROP_HEIGHT:
      g_value_set_int(value, self->height);
      break;
    case PROP_TRIGGER_MODE:
      g_value_set_boolean(value, self->trigger_mode);
      break;
    case PROP_SCALE_SAMPLES:
      g_value_set_boolean(value, self->scale_samples);
      break;
    case PROP_BUFFERS:
      g_value_set_uint(value, self->buffer_count);
      break;
    case PROP_STATS_INTERVAL:
      g_value_set_uint(value, self->stats_interval_ms);
      break;
    case PROP_WHITE_BALANCE:
      g_value_set_enum(value, self->white_balance);
      break;
    case PROP_COLOR_MODE:
      g_value_set_int(value, self->bits);
      break;
    default:
      G_OBJECT_WARN_INVALID_PROPERTY_ID(object, prop_id, pspec);
      break;
  }
  GST_OBJECT_UNLOCK(self);
}

/* The stream statistics as a structure; zeros without a camera. */
GstStructure* gst_quorix_src_statistics(QuorixHandle camera) {
  QuorixExtStreamStatistics stats = {.size = sizeof(stats)};
  if (camera == 0 || !QuorixExt_GetStreamStatistics(camera, &stats))
    memset(&stats, 0, sizeof(stats));
  return gst_structure_new(
      "quorixsrc-statistics", "frames-delivered", G_TYPE_UINT64, stats.frames_delivered,
      "frames-converted", G_TYPE_UINT64, stats.frames_converted, "frames-queued", G_TYPE_UINT64,
      stats.frames_queued, "lost-no-buffer", G_TYPE_UINT64, stats.lost_no_buffer,
      "lost-overwritten", G_TYPE_UINT64, stats.lost_overwritten, "lost-failed-read", G_TYPE_UINT64,
      stats.lost_failed_read, "failed-reads", G_TYPE_UINT64, stats.failed_reads, "short-reads",
      G_TYPE_UINT64, stats.short_reads, "last-sequence", G_TYPE_UINT64, stats.last_sequence,
      "frame-rate", G_TYPE_DOUBLE, stats.frame_rate_tenths / 10.0, NULL);
}

void gst_quorix_src_install_properties(GObjectClass* gobject_class) {
  gobject_class->set_property = gst_quorix_src_set_property;
  gobject_class->get_property = gst_quorix_src_get_property;

  const GParamFlags rw = G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS;
  const GParamFlags ready = rw | GST_PARAM_MUTABLE_READY;
  g_object_class_install_property(
      gobject_class, PROP_CAMERA,
      g_param_spec_int("camera", "Camera", "Camera instance (0 to 31)", 0, 31, 0, ready));
  g_object_class_install_property(
      gobject_class, PROP_OFFSET_X,
      g_param_spec_int("offset-x", "Offset x", "First sensor column of the capture window", 0,
                       SENSOR_WIDTH - 1, 0, ready));
  g_object_class_install_property(
      gobject_class, PROP_OFFSET_Y,
      g_param_spec_int("offset-y", "Offset y", "First sensor row of the capture window", 0,
                       SENSOR_HEIGHT - 1, 0, ready));
  g_object_class_install_property(
      gobject_class, PROP_WIDTH,
      g_param_spec_int("width", "Width",
                       "Width of the capture window; 0: from the caps (the largest by default)", 0,
                       SENSOR_WIDTH, 0, ready));
  g_object_class_install_property(
      gobject_class, PROP_HEIGHT,
      g_param_spec_int("height", "Height",
                       "Height of the capture window; 0: from the caps (the largest by default)", 0,
                       SENSOR_HEIGHT, 0, ready));
  g_object_class_install_property(
      gobject_class, PROP_TRIGGER_MODE,
      g_param_spec_boolean("trigger-mode", "Trigger mode",
                           "One frame per trigger (camera input or the software-trigger signal)",
                           FALSE, ready));
  g_object_class_install_property(
      gobject_class, PROP_SCALE_SAMPLES,
      g_param_spec_boolean(
          "scale-samples", "Scale samples",
          "Multiply the 10-bit samples of GRAY16_LE and BGRA64_LE by 64 (full 16-bit range); "
          "off: 0 to 1023 as the camera gives them",
          TRUE, rw | GST_PARAM_MUTABLE_PLAYING));
  g_object_class_install_property(
      gobject_class, PROP_BUFFERS,
      g_param_spec_uint(
          "buffers", "Buffers",
          "Buffers of the pool: frames the camera can fill while downstream holds others", 2, 64,
          DEFAULT_BUFFERS, ready));
  g_object_class_install_property(
      gobject_class, PROP_STATS_INTERVAL,
      g_param_spec_uint("stats-interval", "Statistics interval",
                        "Milliseconds between quorixsrc-statistics element messages; 0: none", 0,
                        G_MAXUINT, DEFAULT_STATS_INTERVAL_MS, rw | GST_PARAM_MUTABLE_PLAYING));
  g_object_class_install_property(
      gobject_class, PROP_STATS,
      g_param_spec_boxed(
          "stats", "Statistics",
          "Stream statistics of the running capture (frames delivered, converted, lost by reason)",
          GST_TYPE_STRUCTURE, G_PARAM_READABLE | G_PARAM_STATIC_STRINGS));
  g_object_class_install_property(
      gobject_class, PROP_WHITE_BALANCE,
      g_param_spec_enum("white-balance", "White balance", "Automatic white balance",
                        GST_TYPE_QUORIX_WHITE_BALANCE, GST_QUORIX_WHITE_BALANCE_OFF,
                        rw | GST_PARAM_MUTABLE_PLAYING));
  g_object_class_install_property(
      gobject_class, PROP_COLOR_MODE,
      g_param_spec_int("color-mode", "Colour mode",
                       "Bits per pixel the camera delivers for the negotiated caps; 0 before", 0,
                       64, 0, G_PARAM_READABLE | G_PARAM_STATIC_STRINGS));

  guint count = 0;
  const QuorixCameraSetting* settings = quorix_camera_settings(&count);
  g_assert(count <= GST_QUORIX_SRC_MAX_SETTINGS);
  for (guint i = 0; i < count; i++) {
    g_object_class_install_property(gobject_class, PROP_FIRST_SETTING + i,
                                    quorix_camera_setting_param_spec(&settings[i]));
  }

  gst_type_mark_as_plugin_api(GST_TYPE_QUORIX_WHITE_BALANCE, 0);
}
