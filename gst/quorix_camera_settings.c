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
  return Quorix_GetMirrorH(camera);
}

static int32_t get_mirror_v(QuorixHandle camera, int32_t* valid) {
  *valid = 1;
  return Quorix_GetMirrorV(camera);
}

static int32_t get_wait_time(QuorixHandle camera, int32_t* valid) {
  const int32_t ms = Quorix_GetWaitTime(camera);
  *valid = ms >= 0;
  return ms;
}

static int32_t get_frame_delivery(QuorixHandle camera, int32_t* valid) {
  const int32_t delivery = QuorixExt_GetFrameDelivery(camera);
  *valid = delivery >= 0;
  return delivery;
}

static GType int_type(void) {
  return G_TYPE_INT;
}

static GType boolean_type(void) {
  return G_TYPE_BOOLEAN;
}

static const QuorixCameraSetting quorix_settings[] = {
    /* Always applied: the library reads back the sensor's clock, not the setting the next start
     * uses, and the caps' frame rate depends on it. */
    {"clock", "Sensor pixel clock, from the next start; sets the frame rate",
     gst_quorix_clock_get_type, 0, 2, 2, NULL, Quorix_SetHalfClock, TRUE},
    {"exposure", "Exposure time in microseconds (3 to 1070 lines at the clock)", int_type, 0,
     G_MAXINT, 75056, Quorix_GetRealExposureTime, Quorix_SetRealExposureTime, FALSE},
    {"gain", "Analog gain (512: unity)", int_type, 0, 1023, 512, Quorix_GetGlobalGain,
     Quorix_SetGlobalGain, FALSE},
    {"auto-exposure", "Automatic exposure control", gst_quorix_auto_exposure_get_type, 0, 2, 0,
     Quorix_GetAutoIris, Quorix_SetAutoIris, FALSE},
    {"brightness", "Brightness", int_type, -255, 255, 0, Quorix_GetBrightness, Quorix_SetBrightness,
     FALSE},
    {"contrast", "Contrast", int_type, -127, 127, 0, Quorix_GetContrast, Quorix_SetContrast, FALSE},
    {"hue", "Hue rotation in degrees", int_type, -360, 360, 0, Quorix_GetHue, Quorix_SetHue, FALSE},
    {"saturation", "Saturation", int_type, -255, 255, 0, Quorix_GetSaturation, Quorix_SetSaturation,
     FALSE},
    {"sharpness", "Sharpness", int_type, 0, 30, 0, Quorix_GetSharpness, Quorix_SetSharpness, FALSE},
    {"gamma", "Gamma in hundredths (100: none)", int_type, 0, 200, 100, Quorix_GetGamma,
     Quorix_SetGamma, FALSE},
    {"white-balance-red", "Red gain of the white balance, percent", int_type, 0, 400, 100,
     Quorix_GetBayerGainRed, Quorix_SetBayerGainRed, FALSE},
    {"white-balance-green", "Green gain of the white balance, percent", int_type, 0, 400, 100,
     Quorix_GetBayerGainGreen, Quorix_SetBayerGainGreen, FALSE},
    {"white-balance-blue", "Blue gain of the white balance, percent", int_type, 0, 400, 100,
     Quorix_GetBayerGainBlue, Quorix_SetBayerGainBlue, FALSE},
    {"bayer-mode", "Demosaic method", int_type, 0, 3, 2, Quorix_GetBayerMode, Quorix_SetBayerMode,
     FALSE},
    {"gray-mode", "What the gray formats carry", gst_quorix_gray_mode_get_type, 0, 2, 0,
     Quorix_GetGrayMode, Quorix_SetGrayMode, FALSE},
    {"mirror-h", "Mirror the picture horizontally", boolean_type, 0, 1, 0, get_mirror_h,
     Quorix_SetMirrorH, FALSE},
    {"mirror-v", "Mirror the picture vertically", boolean_type, 0, 1, 0, get_mirror_v,
     Quorix_SetMirrorV, FALSE},
    {"wait-time", "Pause of the capture loop before each frame, in milliseconds", int_type, 0,
     10000, 10, get_wait_time, Quorix_SetWaitTime, FALSE},
    {"frame-delivery", "Which frame the library converts next", gst_quorix_frame_delivery_get_type,
     0, 1, QUORIX_EXT_DELIVER_EVERY_FRAME, get_frame_delivery, QuorixExt_SetFrameDelivery, TRUE},
};

const QuorixCameraSetting* quorix_camera_settings(guint* count) {
  *count = G_N_ELEMENTS(quorix_settings);
  return quorix_settings;
}

GParamSpec* quorix_camera_setting_param_spec(const QuorixCameraSetting* setting) {
  const GParamFlags flags = G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS | GST_PARAM_MUTABLE_PLAYING;
  const GType type = setting->type();
  if (type == G_TYPE_INT)
    return g_param_spec_int(setting->name, setting->name, setting->blurb, setting->minimum,
                            setting->maximum, setting->default_value, flags);
  if (type == G_TYPE_BOOLEAN)
    return g_param_spec_boolean(setting->name, setting->name, setting->blurb,
                                setting->default_value != 0, flags);
  return g_param_spec_enum(setting->name, setting->name, setting->blurb, type,
                           setting->default_value, flags);
}
