/*
 * Registers the enum types of the settings lazily and keeps one static table that pairs each
 * setting's property description with the library's getter and setter. The SETTING macro uses the
 * name as the nick as well and gives every entry the same flags, so every setting is readable,
 * writable and mutable while playing. The element reads the table through quorix_camera_settings
 * and applies the entries in table order.
 */
#include "quorix_camera_settings.h"

#include <QuorixExt.h>

GType gst_quorix_clock_get_type(void) {
  static GType type = 0;
  static const GEnumValue values[] = {
      {0, "Normal, 24 MHz", "normal"},
      {1, "Half, 12 MHz", "half"},
      {2, "High, 40 MHz", "high"},
      {0, NULL, NULL},
  };
  /* g_once_init_enter lets one caller register the type while concurrent first callers wait, so
     the name is registered exactly once. The values 0 to 2 match the clock's range of 0 to 2 in
     the table. */
  if (g_once_init_enter(&type))
    g_once_init_leave(&type, g_enum_register_static("GstQuorixClock", values));
  return type;
}

GType gst_quorix_auto_exposure_get_type(void) {
  static GType type = 0;
  static const GEnumValue values[] = {
      {0, "Off", "off"},
      {1, "By exposure time", "exposure"},
      {2, "By gain", "gain"},
      {0, NULL, NULL},
  };
  if (g_once_init_enter(&type))
    g_once_init_leave(&type, g_enum_register_static("GstQuorixAutoExposure", values));
  return type;
}

GType gst_quorix_gray_mode_get_type(void) {
  static GType type = 0;
  static const GEnumValue values[] = {
      {0, "Raw Bayer mosaic", "bayer"},
      {1, "Bayer mosaic with gray gains and offsets", "bayer-convert"},
      {2, "Grayscale from colour", "grayscale"},
      {0, NULL, NULL},
  };
  if (g_once_init_enter(&type))
    g_once_init_leave(&type, g_enum_register_static("GstQuorixGrayMode", values));
  return type;
}

GType gst_quorix_frame_delivery_get_type(void) {
  static GType type = 0;
  /* The values are the library's own delivery constants, so the property value goes to
     QuorixExt_SetFrameDelivery unchanged. */
  static const GEnumValue values[] = {
      {QUORIX_EXT_DELIVER_NEWEST, "Newest frame, passing over older ones", "newest"},
      {QUORIX_EXT_DELIVER_EVERY_FRAME, "Every frame in order", "every-frame"},
      {0, NULL, NULL},
  };
  if (g_once_init_enter(&type))
    g_once_init_leave(&type, g_enum_register_static("GstQuorixFrameDelivery", values));
  return type;
}

/* Adapters for the settings whose functions do not have the getter/setter shape. */
static int32_t get_mirror_h(QuorixHandle camera, int32_t* valid) {
  *valid = 1;
  /* The mirror functions report no failure, so valid is set to 1 before the read. */
  return Quorix_GetMirrorH(camera);
}

static int32_t get_mirror_v(QuorixHandle camera, int32_t* valid) {
  *valid = 1;
  return Quorix_GetMirrorV(camera);
}

static int32_t get_wait_time(QuorixHandle camera, int32_t* valid) {
  /* A negative result counts as a failed read: -1 gives valid 0, while the default of 10 gives
     valid 1. */
  const int32_t ms = Quorix_GetWaitTime(camera);
  *valid = ms >= 0;
  return ms;
}

static int32_t get_frame_delivery(QuorixHandle camera, int32_t* valid) {
  /* As with the wait time, a negative delivery marks the read as invalid. */
  const int32_t delivery = QuorixExt_GetFrameDelivery(camera);
  *valid = delivery >= 0;
  return delivery;
}

/* A setting's property: named by itself, changeable while the camera streams. */
#define SETTING_FLAGS (G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS | GST_PARAM_MUTABLE_PLAYING)
/* For example, SETTING("gain", blurb, quorix_int_type, 0, 1023, 512) gives the name and nick
   "gain", a range of 0 to 1023, a default of 512 and SETTING_FLAGS. */
#define SETTING(name, blurb, type, minimum, maximum, default_value) \
  { name, name, blurb, type, minimum, maximum, default_value, SETTING_FLAGS }

/* The table's 19 entries must stay within GST_QUORIX_SRC_MAX_SETTINGS (32), which sizes
   setting_values and the bits of settings_set. The clock has no getter, so reads report the
   element's value. Clock and frame-delivery have apply_default TRUE, so their defaults are written
   even when the application never sets them. */
static const QuorixCameraSetting quorix_settings[] = {
    /* Always applied: the library reads back the sensor's clock, not the setting the next start
     * uses, and the caps' frame rate depends on it. */
    {SETTING("clock", "Sensor pixel clock, from the next start; sets the frame rate",
             gst_quorix_clock_get_type, 0, 2, 2),
     NULL, Quorix_SetHalfClock, TRUE},
    {SETTING("exposure", "Exposure time in microseconds (3 to 1070 lines at the clock)",
             quorix_int_type, 0, G_MAXINT, 75056),
     Quorix_GetRealExposureTime, Quorix_SetRealExposureTime, FALSE},
    {SETTING("gain", "Analog gain (512: unity)", quorix_int_type, 0, 1023, 512),
     Quorix_GetGlobalGain, Quorix_SetGlobalGain, FALSE},
    {SETTING("auto-exposure", "Automatic exposure control", gst_quorix_auto_exposure_get_type, 0, 2,
             0),
     Quorix_GetAutoIris, Quorix_SetAutoIris, FALSE},
    {SETTING("brightness", "Brightness", quorix_int_type, -255, 255, 0), Quorix_GetBrightness,
     Quorix_SetBrightness, FALSE},
    {SETTING("contrast", "Contrast", quorix_int_type, -127, 127, 0), Quorix_GetContrast,
     Quorix_SetContrast, FALSE},
    {SETTING("hue", "Hue rotation in degrees", quorix_int_type, -360, 360, 0), Quorix_GetHue,
     Quorix_SetHue, FALSE},
    {SETTING("saturation", "Saturation", quorix_int_type, -255, 255, 0), Quorix_GetSaturation,
     Quorix_SetSaturation, FALSE},
    {SETTING("sharpness", "Sharpness", quorix_int_type, 0, 30, 0), Quorix_GetSharpness,
     Quorix_SetSharpness, FALSE},
    {SETTING("gamma", "Gamma in hundredths (100: none)", quorix_int_type, 0, 200, 100),
     Quorix_GetGamma, Quorix_SetGamma, FALSE},
    {SETTING("white-balance-red", "Red gain of the white balance, percent", quorix_int_type, 0, 400,
             100),
     Quorix_GetBayerGainRed, Quorix_SetBayerGainRed, FALSE},
    {SETTING("white-balance-green", "Green gain of the white balance, percent", quorix_int_type, 0,
             400, 100),
     Quorix_GetBayerGainGreen, Quorix_SetBayerGainGreen, FALSE},
    {SETTING("white-balance-blue", "Blue gain of the white balance, percent", quorix_int_type, 0,
             400, 100),
     Quorix_GetBayerGainBlue, Quorix_SetBayerGainBlue, FALSE},
    {SETTING("bayer-mode", "Demosaic method", quorix_int_type, 0, 3, 2), Quorix_GetBayerMode,
     Quorix_SetBayerMode, FALSE},
    {SETTING("gray-mode", "What the gray formats carry", gst_quorix_gray_mode_get_type, 0, 2, 0),
     Quorix_GetGrayMode, Quorix_SetGrayMode, FALSE},
    {SETTING("mirror-h", "Mirror the picture horizontally", quorix_boolean_type, 0, 1, 0),
     get_mirror_h, Quorix_SetMirrorH, FALSE},
    {SETTING("mirror-v", "Mirror the picture vertically", quorix_boolean_type, 0, 1, 0),
     get_mirror_v, Quorix_SetMirrorV, FALSE},
    {SETTING("wait-time", "Pause of the capture loop before each frame, in milliseconds",
             quorix_int_type, 0, 10000, 10),
     get_wait_time, Quorix_SetWaitTime, FALSE},
    {SETTING("frame-delivery", "Which frame the library converts next",
             gst_quorix_frame_delivery_get_type, 0, 1, QUORIX_EXT_DELIVER_EVERY_FRAME),
     get_frame_delivery, QuorixExt_SetFrameDelivery, TRUE},
};

/* The count comes from G_N_ELEMENTS, 19 here. The returned table is static and must not be freed. */
const QuorixCameraSetting* quorix_camera_settings(guint* count) {
  *count = G_N_ELEMENTS(quorix_settings);
  return quorix_settings;
}
