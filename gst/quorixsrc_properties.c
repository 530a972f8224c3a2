/* The quorixsrc element's properties: their table, set and get, and how each chosen value reaches
 * the camera (at once while it is open, otherwise when it opens). */
#include "quorixsrc_properties.h"

#include <string.h>

#include <QuorixExt.h>

#include "quorix_camera_settings.h"
#include "quorix_param_spec.h"

GST_DEBUG_CATEGORY_EXTERN(gst_quorix_src_debug);
#define GST_CAT_DEFAULT gst_quorix_src_debug

#define DEFAULT_BUFFERS 8
#define DEFAULT_STATS_INTERVAL_MS 1000

/* Property ids. Every id from PROP_FIRST_SETTING on belongs to the camera settings table, at index
   id - PROP_FIRST_SETTING: with PROP_0 at 0, PROP_FIRST_SETTING is 13, so id 15 is settings[2].
   PROP_0 is never installed, and every loop over element properties starts at PROP_0 + 1. */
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
/* Registers the enum once, even with several threads racing, through g_once_init_enter. The third
   string of each row is the nick that property strings such as white-balance=once name. */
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
  /* Automatic Bayer gains are on for both AUTO and ONCE. If the camera refuses, a warning carries
     its error text and the pending flag keeps its old value. */
  if (!Quorix_SetBayerGainAuto(camera, mode != GST_QUORIX_WHITE_BALANCE_OFF)) {
    GST_ELEMENT_WARNING(self, RESOURCE, SETTINGS, ("Could not set the white balance"),
                        ("%s", gst_quorix_src_take_error_text(camera)));
    return;
  }
  /* Written atomically rather than under the object lock. ONCE raises the flag, while OFF and AUTO
     clear it. */
  g_atomic_int_set(&self->white_balance_once_pending, mode == GST_QUORIX_WHITE_BALANCE_ONCE);
}

static gboolean apply_setting(GstQuorixSrc* self, QuorixHandle camera,
                              const QuorixCameraSetting* setting, gint value) {
  /* A failed setting gives only a warning message, with the camera's error text, so opening goes
     on with the remaining settings. */
  if (setting->set(camera, value)) return TRUE;
  GST_ELEMENT_WARNING(self, RESOURCE, SETTINGS,
                      ("Could not set %s to %d", setting->param.name, value),
                      ("%s", gst_quorix_src_take_error_text(camera)));
  return FALSE;
}

/* The settings the application chose, in table order, on a camera just opened. */
void gst_quorix_src_apply_settings(GstQuorixSrc* self, QuorixHandle camera) {
  /* Each setting's bit and value are copied under the object lock, and the lock is released before
     the camera call, so it is never held across a call into the library. */
  guint count = 0;
  const QuorixCameraSetting* settings = quorix_camera_settings(&count);
  for (guint i = 0; i < count; i++) {
    GST_OBJECT_LOCK(self);
    /* Bit i of settings_set marks settings[i] as set by the application; for example, a mask of
       0b101 selects settings 0 and 2. A setting marked apply_default is sent even when unmarked,
       carrying the default that gst_quorix_src_init_properties stored. */
    const gboolean chosen = (self->settings_set & (G_GUINT64_CONSTANT(1) << i)) != 0;
    const gint value = self->setting_values[i];
    GST_OBJECT_UNLOCK(self);
    if (chosen || settings[i].apply_default) apply_setting(self, camera, &settings[i], value);
  }
  GST_OBJECT_LOCK(self);
  const gboolean white_balance_set = self->white_balance_set;
  const GstQuorixWhiteBalance white_balance = self->white_balance;
  GST_OBJECT_UNLOCK(self);
  /* An application that never set the white balance leaves the camera's own mode untouched. */
  if (white_balance_set) apply_white_balance(self, camera, white_balance);
}

/* ---- Properties ---- */

/* Element fields and camera settings keep their values as 32-bit integers of the property's
 * type: gint, guint, gboolean or an enum. */
G_STATIC_ASSERT(sizeof(GstQuorixWhiteBalance) == sizeof(gint));

/* Dispatches on the fundamental type, so a registered enum such as GstQuorixWhiteBalance takes the
   G_TYPE_ENUM case and plain ints take the default case. Every field these tables address is 32
   bits wide, as the static assertion above requires for the enum, so each write covers exactly one
   field. */
static void store_value(gpointer field, const GValue* value) {
  switch (G_TYPE_FUNDAMENTAL(G_VALUE_TYPE(value))) {
    case G_TYPE_UINT:
      *(guint*)field = g_value_get_uint(value);
      break;
    case G_TYPE_BOOLEAN:
      *(gboolean*)field = g_value_get_boolean(value);
      break;
    case G_TYPE_ENUM:
      *(gint*)field = g_value_get_enum(value);
      break;
    default:
      *(gint*)field = g_value_get_int(value);
      break;
  }
}

/* The inverse of store_value: the GValue's type, set by the caller, chooses how the 32 bits are
   read back. */
static void load_value(gconstpointer field, GValue* value) {
  switch (G_TYPE_FUNDAMENTAL(G_VALUE_TYPE(value))) {
    case G_TYPE_UINT:
      g_value_set_uint(value, *(const guint*)field);
      break;
    case G_TYPE_BOOLEAN:
      g_value_set_boolean(value, *(const gboolean*)field);
      break;
    case G_TYPE_ENUM:
      g_value_set_enum(value, *(const gint*)field);
      break;
    default:
      g_value_set_int(value, *(const gint*)field);
      break;
  }
}

/* A property of the element itself: its description, and either the field of the element that
 * holds its value (under the object lock) or functions of its own. */
typedef struct {
  QuorixParamDescription param;
  /* A byte offset made with FIELD, or NO_FIELD (-1) for a property that keeps no value in the
     element and has its own get function. */
  glong field; /* offset in GstQuorixSrc; NO_FIELD: set and get below */
  void (*set)(GstQuorixSrc* self, const GValue* value); /* NULL: stored in the field */
  void (*get)(GstQuorixSrc* self, GValue* value);       /* NULL: read from the field */
} ElementProperty;

#define NO_FIELD (-1)
#define FIELD(member) G_STRUCT_OFFSET(GstQuorixSrc, member)
/* GST_PARAM_MUTABLE_READY marks properties meant to change only before the camera opens;
   GST_PARAM_MUTABLE_PLAYING marks those that may change while capturing. */
#define READY_ONLY (G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS | GST_PARAM_MUTABLE_READY)
#define ANY_STATE (G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS | GST_PARAM_MUTABLE_PLAYING)
#define READ_ONLY (G_PARAM_READABLE | G_PARAM_STATIC_STRINGS)

/* The white balance applies at once to an open camera, and to a camera opened later only if the
 * application chose it. */
static void set_white_balance(GstQuorixSrc* self, const GValue* value) {
  /* The mode, its chosen flag and the camera handle are read in one locked section. A zero handle
     means no camera is open, and the mode then waits for gst_quorix_src_apply_settings. */
  GST_OBJECT_LOCK(self);
  self->white_balance = (GstQuorixWhiteBalance)g_value_get_enum(value);
  self->white_balance_set = TRUE;
  const QuorixHandle camera = self->camera;
  const GstQuorixWhiteBalance mode = self->white_balance;
  GST_OBJECT_UNLOCK(self);
  if (camera != 0) apply_white_balance(self, camera, mode);
}

/* g_value_take_boxed gives the new structure to the GValue without copying it; with no open camera
   the counters are all zero. */
static void get_statistics(GstQuorixSrc* self, GValue* value) {
  g_value_take_boxed(value, gst_quorix_src_statistics(gst_quorix_src_current_camera(self)));
}

/* Each row: name, nick, blurb, type, minimum, maximum, default and flags of the property; then
 * where its value lives. */
static const ElementProperty element_properties[PROP_FIRST_SETTING] = {
    [PROP_CAMERA] = {.param = {"camera", "Camera", "Camera instance (0 to 31)", quorix_int_type, 0,
                               31, 0, READY_ONLY},
                     .field = FIELD(camera_index)},
    [PROP_OFFSET_X] = {.param = {"offset-x", "Offset x",
                                 "First sensor column of the capture window", quorix_int_type, 0,
                                 SENSOR_WIDTH - 1, 0, READY_ONLY},
                       .field = FIELD(offset_x)},
    [PROP_OFFSET_Y] = {.param = {"offset-y", "Offset y", "First sensor row of the capture window",
                                 quorix_int_type, 0, SENSOR_HEIGHT - 1, 0, READY_ONLY},
                       .field = FIELD(offset_y)},
    [PROP_WIDTH] =
        {.param = {"width", "Width",
                   "Width of the capture window; 0: from the caps (the largest by default)",
                   quorix_int_type, 0, SENSOR_WIDTH, 0, READY_ONLY},
         .field = FIELD(width)},
    [PROP_HEIGHT] =
        {.param = {"height", "Height",
                   "Height of the capture window; 0: from the caps (the largest by default)",
                   quorix_int_type, 0, SENSOR_HEIGHT, 0, READY_ONLY},
         .field = FIELD(height)},
    [PROP_TRIGGER_MODE] =
        {.param = {"trigger-mode", "Trigger mode",
                   "One frame per trigger (camera input or the software-trigger signal)",
                   quorix_boolean_type, 0, 1, FALSE, READY_ONLY},
         .field = FIELD(trigger_mode)},
    [PROP_SCALE_SAMPLES] =
        {.param = {"scale-samples", "Scale samples",
                   "Multiply the 10-bit samples of GRAY16_LE and BGRA64_LE by 64 (full "
                   "16-bit range); off: 0 to 1023 as the camera gives them",
                   quorix_boolean_type, 0, 1, TRUE, ANY_STATE},
         .field = FIELD(scale_samples)},
    [PROP_BUFFERS] =
        {.param = {"buffers", "Buffers",
                   "Buffers of the pool: frames the camera can fill while downstream holds "
                   "others",
                   quorix_uint_type, 2, 64, DEFAULT_BUFFERS, READY_ONLY},
         .field = FIELD(buffer_count)},
    [PROP_STATS_INTERVAL] =
        {.param = {"stats-interval", "Statistics interval",
                   "Milliseconds between quorixsrc-statistics element messages; 0: none",
                   quorix_uint_type, 0, G_MAXUINT, DEFAULT_STATS_INTERVAL_MS, ANY_STATE},
         .field = FIELD(stats_interval_ms)},
    [PROP_STATS] =
        {.param = {"stats", "Statistics",
                   "Stream statistics of the running capture (frames delivered, converted, lost "
                   "by reason)",
                   gst_structure_get_type, 0, 0, 0, READ_ONLY},
         .field = NO_FIELD,
         .get = get_statistics},
    [PROP_WHITE_BALANCE] = {.param = {"white-balance", "White balance", "Automatic white balance",
                                      gst_quorix_white_balance_get_type, 0, 0,
                                      GST_QUORIX_WHITE_BALANCE_OFF, ANY_STATE},
                            .field = FIELD(white_balance),
                            .set = set_white_balance},
    [PROP_COLOR_MODE] =
        {.param = {"color-mode", "Colour mode",
                   "Bits per pixel the camera delivers for the negotiated caps; 0 before",
                   quorix_int_type, 0, 64, 0, READ_ONLY},
         .field = FIELD(bits)},
};

/* The element's property of that id, or NULL (a camera setting, or no property). */
static const ElementProperty* element_property(guint prop_id) {
  /* Returns NULL for PROP_0 and for every id at or past the settings' start, so indexing
     element_properties never leaves the array. */
  if (prop_id == PROP_0 || prop_id >= PROP_FIRST_SETTING) return NULL;
  return &element_properties[prop_id];
}

/* The camera setting of that property id, or NULL. */
static const QuorixCameraSetting* camera_setting(guint prop_id, guint* index) {
  guint count = 0;
  const QuorixCameraSetting* settings = quorix_camera_settings(&count);
  /* Rejects ids below the table's start and past its count; *index is written only when a setting
     is found. */
  if (prop_id < PROP_FIRST_SETTING || prop_id >= PROP_FIRST_SETTING + count) return NULL;
  *index = prop_id - PROP_FIRST_SETTING;
  return &settings[*index];
}

static void set_camera_setting(GstQuorixSrc* self, const QuorixCameraSetting* setting, guint i,
                               const GValue* value) {
  /* The value becomes a gint whatever the pspec's type (int, uint, boolean or enum), because
     setting_values holds one gint per setting. */
  gint v = 0;
  store_value(&v, value);
  GST_OBJECT_LOCK(self);
  self->setting_values[i] = v;
  /* Marking the bit makes every later camera open apply this value. A failed apply at once still
     leaves the value stored and the bit set. */
  self->settings_set |= G_GUINT64_CONSTANT(1) << i;
  const QuorixHandle camera = self->camera;
  GST_OBJECT_UNLOCK(self);
  if (camera != 0) apply_setting(self, camera, setting, v);
}

static void get_camera_setting(GstQuorixSrc* self, const QuorixCameraSetting* setting, guint i,
                               GValue* value) {
  GST_OBJECT_LOCK(self);
  gint v = self->setting_values[i];
  const QuorixHandle camera = self->camera;
  GST_OBJECT_UNLOCK(self);
  /* The stored value answers unless a camera is open and the setting has a getter; the camera's
     reading replaces it only when the getter reports it valid. */
  if (camera != 0 && setting->get != NULL) {
    /* An open camera answers for itself (the exposure time comes back in whole lines). */
    int32_t valid = 0;
    const int32_t read = setting->get(camera, &valid);
    if (valid) v = read;
  }
  load_value(&v, value);
}

static void gst_quorix_src_set_property(GObject* object, guint prop_id, const GValue* value,
                                        GParamSpec* pspec) {
  GstQuorixSrc* self = GST_QUORIX_SRC(object);
  guint index = 0;
  /* Camera settings are matched first, then element properties; an id that matches neither raises
     GObject's invalid-property warning. */
  const QuorixCameraSetting* setting = camera_setting(prop_id, &index);
  if (setting != NULL) {
    set_camera_setting(self, setting, index, value);
    return;
  }
  const ElementProperty* property = element_property(prop_id);
  if (property == NULL) {
    G_OBJECT_WARN_INVALID_PROPERTY_ID(object, prop_id, pspec);
    return;
  }
  if (property->set != NULL) {
    property->set(self, value);
    return;
  }
  /* Without a set function, the value goes straight into the element field at the row's offset,
     under the object lock that readers of these fields take. */
  GST_OBJECT_LOCK(self);
  store_value(G_STRUCT_MEMBER_P(self, property->field), value);
  GST_OBJECT_UNLOCK(self);
}

static void gst_quorix_src_get_property(GObject* object, guint prop_id, GValue* value,
                                        GParamSpec* pspec) {
  GstQuorixSrc* self = GST_QUORIX_SRC(object);
  guint index = 0;
  const QuorixCameraSetting* setting = camera_setting(prop_id, &index);
  if (setting != NULL) {
    get_camera_setting(self, setting, index, value);
    return;
  }
  const ElementProperty* property = element_property(prop_id);
  if (property == NULL) {
    G_OBJECT_WARN_INVALID_PROPERTY_ID(object, prop_id, pspec);
    return;
  }
  if (property->get != NULL) {
    property->get(self, value);
    return;
  }
  GST_OBJECT_LOCK(self);
  load_value(G_STRUCT_MEMBER_P(self, property->field), value);
  GST_OBJECT_UNLOCK(self);
}

/* The stream statistics as a structure; zeros without a camera. */
GstStructure* gst_quorix_src_statistics(QuorixHandle camera) {
  QuorixExtStreamStatistics stats = {.size = sizeof(stats)};
  /* Without a camera, or when the library call fails, every counter is zeroed rather than left
     partly filled. */
  if (camera == 0 || !QuorixExt_GetStreamStatistics(camera, &stats))
    memset(&stats, 0, sizeof(stats));
  /* frame_rate_tenths is divided by 10.0 to give frames per second, so 86 becomes 8.6. */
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

  /* Element properties are installed under their enum ids. The settings follow at
     PROP_FIRST_SETTING + i, the same mapping that camera_setting reverses. */
  for (guint id = PROP_0 + 1; id < PROP_FIRST_SETTING; id++) {
    g_object_class_install_property(gobject_class, id,
                                    quorix_param_spec_new(&element_properties[id].param));
  }
  guint count = 0;
  const QuorixCameraSetting* settings = quorix_camera_settings(&count);
  /* Keeps the settings count within GST_QUORIX_SRC_MAX_SETTINGS, the bound on setting_values and
     on the settings_set bitmask. */
  g_assert(count <= GST_QUORIX_SRC_MAX_SETTINGS);
  for (guint i = 0; i < count; i++) {
    g_object_class_install_property(gobject_class, PROP_FIRST_SETTING + i,
                                    quorix_param_spec_new(&settings[i].param));
  }

  /* Marks the white-balance enum as plugin API, so GStreamer's documentation tools describe it
     although no element registers it by itself. */
  gst_type_mark_as_plugin_api(GST_TYPE_QUORIX_WHITE_BALANCE, 0);
}

/* Must run after gst_quorix_src_install_properties, because it reads the defaults back from the
   installed pspecs by name. The table rows therefore remain the only place a default is written.
   Rows with NO_FIELD, here only stats, are skipped. */
void gst_quorix_src_init_properties(GstQuorixSrc* self) {
  GObjectClass* gobject_class = G_OBJECT_GET_CLASS(self);
  for (guint id = PROP_0 + 1; id < PROP_FIRST_SETTING; id++) {
    const ElementProperty* property = &element_properties[id];
    if (property->field == NO_FIELD) continue;
    GParamSpec* pspec = g_object_class_find_property(gobject_class, property->param.name);
    GValue value = G_VALUE_INIT;
    g_value_init(&value, G_PARAM_SPEC_VALUE_TYPE(pspec));
    g_param_value_set_default(pspec, &value);
    store_value(G_STRUCT_MEMBER_P(self, property->field), &value);
    g_value_unset(&value);
  }
  guint count = 0;
  const QuorixCameraSetting* settings = quorix_camera_settings(&count);
  /* Only values are set here; settings_set stays untouched, so an unchosen default reaches the
     camera only when its setting is marked apply_default. */
  for (guint i = 0; i < count; i++) self->setting_values[i] = (gint)settings[i].param.default_value;
}
