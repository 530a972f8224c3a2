/**
 * SECTION:element-quorixsrc
 *
 * A live source of the Quorix M41 camera. Frames come through the library's frame queue straight
 * into the buffers of the element's own pool: the library converts each frame once, into the
 * buffer that goes downstream.
 *
 * Caps choose the colour mode: GRAY8 (8 bits), GRAY16_LE (16), BGR (24), BGRx (32) and
 * BGRA64_LE (64; also 48, which has no packed GStreamer format). The 16-bit formats carry the
 * camera's 10-bit samples multiplied by 64 (scale-samples, the default), or 0 to 1023 as they are.
 * Width and height choose the capture window (largest by default), offset-x and offset-y place it
 * on the 1360 x 1024 sensor. The frame rate follows the pixel clock and the window.
 *
 * Buffers are time-stamped with each frame's arrival on the pipeline clock; the buffer offset is
 * the camera's frame number. A buffer after lost frames is marked DISCONT, after a GAP event.
 *
 * |[
 * gst-launch-1.0 quorixsrc ! videoconvert ! autovideosink
 * ]|
 */
#include "gstquorixsrc.h"

#include <string.h>

#include <QuorixEmu.h>
#include <QuorixExt.h>

#include "quorix_camera_settings.h"
#include "quorix_formats.h"

GST_DEBUG_CATEGORY_STATIC(gst_quorix_src_debug);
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

enum {
  SIGNAL_SOFTWARE_TRIGGER,
  N_SIGNALS,
};

static guint gst_quorix_src_signals[N_SIGNALS];

#define SENSOR_WIDTH 1360
#define SENSOR_HEIGHT 1024
#define DEFAULT_BUFFERS 8
#define DEFAULT_STATS_INTERVAL_MS 1000
/* How long create() waits for a frame before it looks at the flushing flag and the pool again. */
#define WAIT_SLICE_MS 50

static GstStaticPadTemplate src_template = GST_STATIC_PAD_TEMPLATE(
    "src", GST_PAD_SRC, GST_PAD_ALWAYS, GST_STATIC_CAPS(QUORIX_FORMATS_CAPS_STRING));

G_DEFINE_TYPE(GstQuorixSrc, gst_quorix_src, GST_TYPE_PUSH_SRC)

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

/* The newest error of the camera's history as text; empties the history. */
static const gchar* take_error_text(QuorixHandle camera) {
  const int32_t error = Quorix_GetLastError(camera);
  while (Quorix_GetLastError(camera) != 0) {
  }
  return QuorixExt_ErrorText(error);
}

static QuorixHandle current_camera(GstQuorixSrc* self) {
  GST_OBJECT_LOCK(self);
  const QuorixHandle camera = self->camera;
  GST_OBJECT_UNLOCK(self);
  return camera;
}

/* ---- Camera settings ---- */

static void apply_white_balance(GstQuorixSrc* self, QuorixHandle camera,
                                GstQuorixWhiteBalance mode) {
  if (!Quorix_SetBayerGainAuto(camera, mode != GST_QUORIX_WHITE_BALANCE_OFF)) {
    GST_ELEMENT_WARNING(self, RESOURCE, SETTINGS, ("Could not set the white balance"),
                        ("%s", take_error_text(camera)));
    return;
  }
  g_atomic_int_set(&self->white_balance_once_pending, mode == GST_QUORIX_WHITE_BALANCE_ONCE);
}

static gboolean apply_setting(GstQuorixSrc* self, QuorixHandle camera,
                              const QuorixCameraSetting* setting, gint value) {
  if (setting->set(camera, value)) return TRUE;
  GST_ELEMENT_WARNING(self, RESOURCE, SETTINGS, ("Could not set %s to %d", setting->name, value),
                      ("%s", take_error_text(camera)));
  return FALSE;
}

/* The settings the application chose, in table order, on a camera just opened. */
static void apply_settings(GstQuorixSrc* self, QuorixHandle camera) {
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

/* ---- Geometry and timing ---- */

static gint clock_hertz(gint clock) {
  switch (clock) {
    case 1:
      return 12000000;
    case 2:
      return 40000000;
    default:
      return 24000000;
  }
}

/* The pixel clock the next capture runs at: the element always sets it. */
static gint current_clock(GstQuorixSrc* self) {
  GST_OBJECT_LOCK(self);
  const gint clock = self->setting_values[0]; /* the clock is the first setting */
  GST_OBJECT_UNLOCK(self);
  return clock;
}

/* Nominal frame rate: a frame transfers width x height pixels rounded up to 1024, one per pixel
 * clock period. */
static void nominal_frame_rate(gint clock, gint width, gint height, gint* numerator,
                               gint* denominator) {
  const gint64 pixels = (((gint64)width * height) + 1023) / 1024 * 1024;
  const gint64 hertz = clock_hertz(clock);
  const gint64 divisor = pixels > 0 ? pixels : 1;
  /* Reduce so that both fit an int. */
  gint64 a = hertz, b = divisor;
  while (b != 0) {
    const gint64 t = a % b;
    a = b;
    b = t;
  }
  *numerator = (gint)(hertz / a);
  *denominator = (gint)(divisor / a);
}

static GstCaps* gst_quorix_src_get_caps(GstBaseSrc* src, GstCaps* filter) {
  GstQuorixSrc* self = GST_QUORIX_SRC(src);
  GstCaps* caps = gst_pad_get_pad_template_caps(GST_BASE_SRC_PAD(src));
  caps = gst_caps_make_writable(caps);

  GST_OBJECT_LOCK(self);
  const gint max_width = SENSOR_WIDTH - self->offset_x;
  const gint max_height = SENSOR_HEIGHT - self->offset_y;
  const gint width = self->width;
  const gint height = self->height;
  GST_OBJECT_UNLOCK(self);

  for (guint i = 0; i < gst_caps_get_size(caps); i++) {
    GstStructure* s = gst_caps_get_structure(caps, i);
    if (width > 0)
      gst_structure_set(s, "width", G_TYPE_INT, MIN(width, max_width), NULL);
    else
      gst_structure_set(s, "width", GST_TYPE_INT_RANGE, 1, max_width, NULL);
    if (height > 0)
      gst_structure_set(s, "height", G_TYPE_INT, MIN(height, max_height), NULL);
    else
      gst_structure_set(s, "height", GST_TYPE_INT_RANGE, 1, max_height, NULL);
  }
  if (filter != NULL) {
    GstCaps* intersection = gst_caps_intersect_full(filter, caps, GST_CAPS_INTERSECT_FIRST);
    gst_caps_unref(caps);
    caps = intersection;
  }
  return caps;
}

/* The largest window, and the frame rate it runs at. */
static GstCaps* gst_quorix_src_fixate(GstBaseSrc* src, GstCaps* caps) {
  GstQuorixSrc* self = GST_QUORIX_SRC(src);
  caps = gst_caps_truncate(gst_caps_make_writable(caps));
  GstStructure* s = gst_caps_get_structure(caps, 0);

  GST_OBJECT_LOCK(self);
  const gint max_width = SENSOR_WIDTH - self->offset_x;
  const gint max_height = SENSOR_HEIGHT - self->offset_y;
  const gboolean trigger_mode = self->trigger_mode;
  GST_OBJECT_UNLOCK(self);

  gst_structure_fixate_field_nearest_int(s, "width", max_width);
  gst_structure_fixate_field_nearest_int(s, "height", max_height);
  gint width = 0, height = 0, numerator = 0, denominator = 1;
  gst_structure_get_int(s, "width", &width);
  gst_structure_get_int(s, "height", &height);
  if (!trigger_mode)
    nominal_frame_rate(current_clock(self), width, height, &numerator, &denominator);
  gst_structure_fixate_field_nearest_fraction(s, "framerate", numerator, denominator);
  return GST_BASE_SRC_CLASS(gst_quorix_src_parent_class)->fixate(src, caps);
}

/* ---- Capture ---- */

static void stop_capture(GstQuorixSrc* self) {
  const QuorixHandle camera = current_camera(self);
  if (camera != 0) {
    /* Also after capture ended by itself: the library waits for the stop. */
    Quorix_StopPreview(camera);
    /* After this the library keeps no pointer into the pool's memory. */
    QuorixExt_FlushFrameQueue(camera);
    QuorixExt_SetFrameQueue(camera, QUORIX_EXT_QUEUE_OFF);
  }
  quorix_buffer_slots_release_all(self->slots);
  self->capturing = FALSE;
}

static gboolean start_capture(GstQuorixSrc* self) {
  const QuorixHandle camera = current_camera(self);
  if (camera == 0 || self->pool == NULL) {
    GST_ELEMENT_ERROR(self, RESOURCE, FAILED, ("The camera is not open"), (NULL));
    return FALSE;
  }
  QuorixExt_SetFrameQueue(camera, QUORIX_EXT_QUEUE_TOP_DOWN);
  const gint status = quorix_buffer_slots_refill(self->slots, camera, self->pool);
  if (status != QUORIX_EXT_OK) {
    GST_ELEMENT_ERROR(self, RESOURCE, FAILED, ("Could not hand buffers to the camera"),
                      ("%s", QuorixExt_ErrorText(status)));
    stop_capture(self);
    return FALSE;
  }
  GST_OBJECT_LOCK(self);
  const gboolean trigger_mode = self->trigger_mode;
  GST_OBJECT_UNLOCK(self);
  const int32_t started =
      trigger_mode ? Quorix_Trigger(camera, NULL, NULL, 0, 1) : Quorix_StartPreview(camera);
  if (!started) {
    GST_ELEMENT_ERROR(self, RESOURCE, FAILED, ("Could not start capture"),
                      ("%s", take_error_text(camera)));
    stop_capture(self);
    return FALSE;
  }
  self->capturing = TRUE;
  self->last_stats_us = g_get_monotonic_time();
  return TRUE;
}

/* The arrival time (CLOCK_MONOTONIC, microseconds) as running time of the pipeline clock. */
static GstClockTime arrival_to_running_time(GstQuorixSrc* self, guint64 arrival_us) {
  GstClock* clock = gst_element_get_clock(GST_ELEMENT(self));
  if (clock == NULL) return GST_CLOCK_TIME_NONE;
  const GstClockTime base_time = gst_element_get_base_time(GST_ELEMENT(self));
  GstClockTime arrival;
  GstClockType clock_type = GST_CLOCK_TYPE_REALTIME;
  if (GST_IS_SYSTEM_CLOCK(clock)) g_object_get(clock, "clock-type", &clock_type, NULL);
  if (clock_type == GST_CLOCK_TYPE_MONOTONIC) {
    /* The system clock reads the same clock: no conversion. */
    arrival = arrival_us * GST_USECOND;
  } else {
    /* Another clock: step back from its present by the frame's age. */
    const GstClockTime now = gst_clock_get_time(clock);
    const gint64 now_us = g_get_monotonic_time();
    const GstClockTime age =
        now_us > (gint64)arrival_us ? ((guint64)now_us - arrival_us) * GST_USECOND : 0;
    arrival = now > age ? now - age : 0;
  }
  gst_object_unref(clock);
  return arrival > base_time ? arrival - base_time : 0;
}

/* The stream statistics as a structure; zeros without a camera. */
static GstStructure* statistics_structure(QuorixHandle camera) {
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

/* Stamps a filled buffer and announces the frames lost before it. */
static void stamp_buffer(GstQuorixSrc* self, GstBuffer* buffer, const QuorixExtFrame* frame) {
  GstClockTime pts = arrival_to_running_time(self, frame->arrival_us);
  if (GST_CLOCK_TIME_IS_VALID(pts) && self->have_last && GST_CLOCK_TIME_IS_VALID(self->last_pts) &&
      pts <= self->last_pts)
    pts = self->last_pts + 1; /* a clock other than the system clock may jitter */

  const gboolean lost = frame->lost_before > 0 || self->discont_pending;
  self->discont_pending = FALSE;
  if (lost && self->have_last) {
    GST_BUFFER_FLAG_SET(buffer, GST_BUFFER_FLAG_DISCONT);
    GST_DEBUG_OBJECT(self, "%u frames lost before frame %" G_GUINT64_FORMAT, frame->lost_before,
                     frame->sequence);
    if (GST_CLOCK_TIME_IS_VALID(pts) && GST_CLOCK_TIME_IS_VALID(self->last_pts)) {
      /* The lost frames fell evenly between the two that came, whatever the camera's pace: the
       * gap runs from the first of them to this frame. */
      const GstClockTime gap_start =
          self->last_pts + (pts - self->last_pts) / ((GstClockTime)MAX(frame->lost_before, 1) + 1);
      gst_pad_push_event(GST_BASE_SRC_PAD(self), gst_event_new_gap(gap_start, pts - gap_start));
    }
  }
  GST_BUFFER_PTS(buffer) = pts;
  GST_BUFFER_DTS(buffer) = GST_CLOCK_TIME_NONE;
  GST_BUFFER_DURATION(buffer) = self->frame_duration;
  GST_BUFFER_OFFSET(buffer) = frame->sequence;
  GST_BUFFER_OFFSET_END(buffer) = frame->sequence + 1;
  self->have_last = TRUE;
  self->last_pts = pts;
}

/* The end of capture as the frame queue reports it. */
static GstFlowReturn capture_ended(GstQuorixSrc* self, QuorixHandle camera, gint status) {
  self->capturing = FALSE;
  if (g_atomic_int_get(&self->flushing)) return GST_FLOW_FLUSHING;
  if (status == QUORIX_EXT_ERR_CAMERA_LOST) {
    GST_ELEMENT_ERROR(self, RESOURCE, READ, ("The camera was lost: %s", take_error_text(camera)),
                      ("frame queue: %s", QuorixExt_ErrorText(status)));
  } else {
    GST_ELEMENT_ERROR(self, RESOURCE, READ, ("Capture ended: %s", QuorixExt_ErrorText(status)),
                      (NULL));
  }
  return GST_FLOW_ERROR;
}

static GstFlowReturn gst_quorix_src_create(GstPushSrc* src, GstBuffer** out) {
  GstQuorixSrc* self = GST_QUORIX_SRC(src);
  const QuorixHandle camera = current_camera(self);
  if (g_atomic_int_compare_and_exchange(&self->stale, 1, 0) && self->capturing) {
    /* Capture starts afresh: the library's own ring may hold old frames too. */
    stop_capture(self);
    self->discont_pending = TRUE;
  }
  if (!self->capturing && !start_capture(self)) return GST_FLOW_ERROR;

  gboolean ending = FALSE; /* buffers come back with an end status: queue no more */
  for (;;) {
    if (g_atomic_int_get(&self->flushing)) return GST_FLOW_FLUSHING;
    /* Buffers downstream has given back go to the camera before the wait. */
    const gint refill =
        ending ? QUORIX_EXT_OK : quorix_buffer_slots_refill(self->slots, camera, self->pool);
    if (refill != QUORIX_EXT_OK) {
      GST_ELEMENT_ERROR(self, RESOURCE, FAILED, ("Could not hand buffers to the camera"),
                        ("%s", QuorixExt_ErrorText(refill)));
      return GST_FLOW_ERROR;
    }
    GST_OBJECT_LOCK(self);
    const guint stats_interval_ms = self->stats_interval_ms;
    GST_OBJECT_UNLOCK(self);
    if (stats_interval_ms > 0 &&
        g_get_monotonic_time() - self->last_stats_us >= (gint64)stats_interval_ms * 1000) {
      self->last_stats_us = g_get_monotonic_time();
      gst_element_post_message(
          GST_ELEMENT(self),
          gst_message_new_element(GST_OBJECT(self), statistics_structure(camera)));
    }

    QuorixExtFrame frame = {.size = sizeof(frame)};
    const gint status = QuorixExt_WaitFrame(camera, WAIT_SLICE_MS, &frame);
    if (status == QUORIX_EXT_ERR_TIMEOUT) continue;

    GstMapInfo map;
    GstBuffer* buffer =
        frame.buffer != NULL ? quorix_buffer_slots_take(self->slots, frame.buffer, &map) : NULL;
    if (status != QUORIX_EXT_OK) {
      if (buffer != NULL) {
        gst_buffer_unmap(buffer, &map);
        gst_buffer_unref(buffer);
      }
      if (status == QUORIX_EXT_ERR_BUFFER_TOO_SMALL) {
        /* The pool's buffers are sized from the caps that set the window: a fault. */
        GST_ELEMENT_ERROR(self, RESOURCE, FAILED, ("The camera's frames outgrew the buffers"),
                          ("%s", QuorixExt_ErrorText(status)));
        return GST_FLOW_ERROR;
      }
      if (frame.buffer != NULL) {
        ending = TRUE; /* the others come back before the end status itself */
        continue;
      }
      return capture_ended(self, camera, status);
    }
    if (buffer == NULL) {
      GST_ELEMENT_ERROR(self, RESOURCE, FAILED, ("The camera returned an unknown buffer"), (NULL));
      return GST_FLOW_ERROR;
    }

    GST_OBJECT_LOCK(self);
    const gboolean scale_samples = self->scale_samples;
    GST_OBJECT_UNLOCK(self);
    quorix_format_finish_frame(GST_VIDEO_INFO_FORMAT(&self->info), map.data, frame.width,
                               frame.height, frame.row_bytes, scale_samples);
    gst_buffer_unmap(buffer, &map);
    stamp_buffer(self, buffer, &frame);

    if (g_atomic_int_compare_and_exchange(&self->white_balance_once_pending, 1, 0)) {
      /* The frame just delivered was measured; keep its gains. */
      Quorix_SetBayerGainAuto(camera, 0);
      GST_OBJECT_LOCK(self);
      self->white_balance = GST_QUORIX_WHITE_BALANCE_OFF;
      GST_OBJECT_UNLOCK(self);
    }
    *out = buffer;
    return GST_FLOW_OK;
  }
}

/* ---- Base class hooks ---- */

static gboolean gst_quorix_src_start(GstBaseSrc* src) {
  GstQuorixSrc* self = GST_QUORIX_SRC(src);
  GST_OBJECT_LOCK(self);
  const gint index = self->camera_index;
  GST_OBJECT_UNLOCK(self);

  const QuorixHandle camera = Quorix_Initialize(NULL);
  if (camera == 0) {
    GST_ELEMENT_ERROR(self, RESOURCE, OPEN_READ, ("Could not make a camera object"), (NULL));
    return FALSE;
  }
  take_error_text(camera); /* instance 0's start-up; the chosen instance is checked now */
  gchar name[256];
  if (!Quorix_GetDeviceName(camera, index, name, sizeof(name)) ||
      (index != 0 && !Quorix_SetDeviceNumber(camera, index))) {
    GST_ELEMENT_ERROR(self, RESOURCE, NOT_FOUND, ("Camera %d: %s", index, take_error_text(camera)),
                      (NULL));
    Quorix_Release(camera);
    return FALSE;
  }
  /* The element shows no window of the library's own. */
  Quorix_SetPreviewWindow(camera, NULL, 0, 0, 0, 0);
  apply_settings(self, camera);
  GST_INFO_OBJECT(self, "opened %s", name);

  GST_OBJECT_LOCK(self);
  self->camera = camera;
  GST_OBJECT_UNLOCK(self);
  self->bits = 0;
  self->capturing = FALSE;
  self->have_last = FALSE;
  self->discont_pending = FALSE;
  g_atomic_int_set(&self->stale, 0);
  g_atomic_int_set(&self->flushing, 0);
  return TRUE;
}

static gboolean gst_quorix_src_stop(GstBaseSrc* src) {
  GstQuorixSrc* self = GST_QUORIX_SRC(src);
  stop_capture(self);
  GST_OBJECT_LOCK(self);
  const QuorixHandle camera = self->camera;
  self->camera = 0;
  self->bits = 0;
  self->pool_size = 0;
  GST_OBJECT_UNLOCK(self);
  if (camera != 0) Quorix_Release(camera);
  gst_clear_object(&self->pool);
  return TRUE;
}

static gboolean gst_quorix_src_set_caps(GstBaseSrc* src, GstCaps* caps) {
  GstQuorixSrc* self = GST_QUORIX_SRC(src);
  GstVideoInfo info;
  if (!gst_video_info_from_caps(&info, caps)) return FALSE;
  const gint bits = quorix_format_to_bits(GST_VIDEO_INFO_FORMAT(&info));
  const QuorixHandle camera = current_camera(self);
  if (bits == 0 || camera == 0) return FALSE;

  stop_capture(self); /* new caps: the next create() starts with the new window */
  GST_OBJECT_LOCK(self);
  const gint offset_x = self->offset_x;
  const gint offset_y = self->offset_y;
  const gboolean trigger_mode = self->trigger_mode;
  GST_OBJECT_UNLOCK(self);
  if (!Quorix_SetColorMode(camera, bits) ||
      !Quorix_SetCaptureWindowEx(camera, SENSOR_WIDTH, offset_x, GST_VIDEO_INFO_WIDTH(&info),
                                 SENSOR_HEIGHT, offset_y, GST_VIDEO_INFO_HEIGHT(&info))) {
    GST_ELEMENT_ERROR(self, CORE, NEGOTIATION,
                      ("Could not set up a %d x %d window at %d, %d", GST_VIDEO_INFO_WIDTH(&info),
                       GST_VIDEO_INFO_HEIGHT(&info), offset_x, offset_y),
                      ("%s", take_error_text(camera)));
    return FALSE;
  }
  int32_t row_bytes = 0;
  const int64_t size = QuorixExt_GetBufferSize(camera, 1, &row_bytes);
  if (row_bytes != GST_VIDEO_INFO_PLANE_STRIDE(&info, 0) || size <= 0 ||
      (guint64)size > GST_VIDEO_INFO_SIZE(&info)) {
    GST_ELEMENT_ERROR(self, CORE, NEGOTIATION, ("The camera's rows do not match the caps"),
                      ("row bytes %d, stride %d, size %" G_GINT64_FORMAT, row_bytes,
                       GST_VIDEO_INFO_PLANE_STRIDE(&info, 0), size));
    return FALSE;
  }
  self->info = info;
  GST_OBJECT_LOCK(self);
  self->bits = bits;
  GST_OBJECT_UNLOCK(self);
  gint numerator = 0, denominator = 1;
  nominal_frame_rate(current_clock(self), info.width, info.height, &numerator, &denominator);
  self->frame_duration = trigger_mode
                             ? GST_CLOCK_TIME_NONE
                             : gst_util_uint64_scale_int(GST_SECOND, denominator, numerator);
  if (!trigger_mode &&
      GST_VIDEO_INFO_FPS_N(&info) * denominator != GST_VIDEO_INFO_FPS_D(&info) * numerator)
    GST_WARNING_OBJECT(self, "caps ask for %d/%d frames/s; the camera runs at %d/%d",
                       GST_VIDEO_INFO_FPS_N(&info), GST_VIDEO_INFO_FPS_D(&info), numerator,
                       denominator);
  return TRUE;
}

/* Always the element's own pool: the library fills its buffers. */
static gboolean gst_quorix_src_decide_allocation(GstBaseSrc* src, GstQuery* query) {
  GstQuorixSrc* self = GST_QUORIX_SRC(src);
  GstCaps* caps = NULL;
  gst_query_parse_allocation(query, &caps, NULL);
  if (caps == NULL) return FALSE;

  /* Downstream may hold some buffers for good (a sink's last frame): the camera keeps the
   * property's number besides. */
  guint downstream_min = 0;
  if (gst_query_get_n_allocation_pools(query) > 0)
    gst_query_parse_nth_allocation_pool(query, 0, NULL, NULL, &downstream_min, NULL);
  GST_OBJECT_LOCK(self);
  const guint count = self->buffer_count + MIN(downstream_min, 32u);
  GST_OBJECT_UNLOCK(self);
  const guint size = (guint)GST_VIDEO_INFO_SIZE(&self->info);

  stop_capture(self); /* no buffer of an old pool stays with the library */
  GstBufferPool* pool = gst_video_buffer_pool_new();
  GstStructure* config = gst_buffer_pool_get_config(pool);
  gst_buffer_pool_config_set_params(config, caps, size, count, count);
  if (!gst_buffer_pool_set_config(pool, config)) {
    gst_object_unref(pool);
    GST_ELEMENT_ERROR(self, RESOURCE, SETTINGS, ("Could not configure the buffer pool"), (NULL));
    return FALSE;
  }
  while (gst_query_get_n_allocation_pools(query) > 0)
    gst_query_remove_nth_allocation_pool(query, 0);
  gst_query_add_allocation_pool(query, pool, size, count, count);
  gst_object_replace((GstObject**)&self->pool, GST_OBJECT(pool));
  gst_object_unref(pool);
  GST_OBJECT_LOCK(self);
  self->pool_size = count;
  GST_OBJECT_UNLOCK(self);
  return TRUE;
}

static gboolean gst_quorix_src_query(GstBaseSrc* src, GstQuery* query) {
  GstQuorixSrc* self = GST_QUORIX_SRC(src);
  if (GST_QUERY_TYPE(query) == GST_QUERY_LATENCY) {
    const gboolean negotiated = self->bits != 0;
    gint numerator = 0, denominator = 1;
    nominal_frame_rate(
        current_clock(self), negotiated ? GST_VIDEO_INFO_WIDTH(&self->info) : SENSOR_WIDTH,
        negotiated ? GST_VIDEO_INFO_HEIGHT(&self->info) : SENSOR_HEIGHT, &numerator, &denominator);
    /* A frame is stamped when its read completes and pushed once converted, which the library
     * keeps within a frame period; the pool holds buffer-count frames at most. */
    const GstClockTime period = gst_util_uint64_scale_int(GST_SECOND, denominator, numerator);
    GST_OBJECT_LOCK(self);
    const guint count = self->pool_size > 0 ? self->pool_size : self->buffer_count;
    GST_OBJECT_UNLOCK(self);
    gst_query_set_latency(query, TRUE, period, period * count);
    return TRUE;
  }
  return GST_BASE_SRC_CLASS(gst_quorix_src_parent_class)->query(src, query);
}

static gboolean gst_quorix_src_unlock(GstBaseSrc* src) {
  g_atomic_int_set(&GST_QUORIX_SRC(src)->flushing, 1);
  return TRUE;
}

static gboolean gst_quorix_src_unlock_stop(GstBaseSrc* src) {
  GstQuorixSrc* self = GST_QUORIX_SRC(src);
  g_atomic_int_set(&self->stale, 1);
  g_atomic_int_set(&self->flushing, 0);
  return TRUE;
}

/* A live source sends nothing while paused, but the camera goes on: the frames that waited
 * meanwhile (or before a flush) are stale. */
static GstStateChangeReturn gst_quorix_src_change_state(GstElement* element,
                                                        GstStateChange transition) {
  if (transition == GST_STATE_CHANGE_PLAYING_TO_PAUSED)
    g_atomic_int_set(&GST_QUORIX_SRC(element)->stale, 1);
  return GST_ELEMENT_CLASS(gst_quorix_src_parent_class)->change_state(element, transition);
}

static gboolean gst_quorix_src_software_trigger(GstQuorixSrc* self) {
  GST_OBJECT_LOCK(self);
  const gboolean trigger_mode = self->trigger_mode;
  const gint index = self->camera_index;
  const QuorixHandle camera = self->camera;
  GST_OBJECT_UNLOCK(self);
  if (!trigger_mode || camera == 0) return FALSE;
  /* The library's public calls reach the trigger input of emulated cameras only. */
  if (!QuorixEmu_IsEnabled()) {
    GST_WARNING_OBJECT(self, "no software trigger for a camera behind the driver");
    return FALSE;
  }
  return QuorixEmu_Trigger(index) != 0;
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
    g_value_take_boxed(value, statistics_structure(current_camera(self)));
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

static void gst_quorix_src_finalize(GObject* object) {
  GstQuorixSrc* self = GST_QUORIX_SRC(object);
  quorix_buffer_slots_free(self->slots);
  G_OBJECT_CLASS(gst_quorix_src_parent_class)->finalize(object);
}

static void gst_quorix_src_init(GstQuorixSrc* self) {
  gst_base_src_set_live(GST_BASE_SRC(self), TRUE);
  gst_base_src_set_format(GST_BASE_SRC(self), GST_FORMAT_TIME);
  self->scale_samples = TRUE;
  self->buffer_count = DEFAULT_BUFFERS;
  self->stats_interval_ms = DEFAULT_STATS_INTERVAL_MS;
  self->frame_duration = GST_CLOCK_TIME_NONE;
  self->last_pts = GST_CLOCK_TIME_NONE;
  self->slots = quorix_buffer_slots_new();
  guint count = 0;
  const QuorixCameraSetting* settings = quorix_camera_settings(&count);
  for (guint i = 0; i < count; i++) self->setting_values[i] = settings[i].default_value;
}

static void gst_quorix_src_class_init(GstQuorixSrcClass* klass) {
  GObjectClass* gobject_class = G_OBJECT_CLASS(klass);
  GstElementClass* element_class = GST_ELEMENT_CLASS(klass);
  GstBaseSrcClass* basesrc_class = GST_BASE_SRC_CLASS(klass);
  GstPushSrcClass* pushsrc_class = GST_PUSH_SRC_CLASS(klass);

  GST_DEBUG_CATEGORY_INIT(gst_quorix_src_debug, "quorixsrc", 0, "Quorix M41 camera source");

  gobject_class->set_property = gst_quorix_src_set_property;
  gobject_class->get_property = gst_quorix_src_get_property;
  gobject_class->finalize = gst_quorix_src_finalize;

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

  gst_quorix_src_signals[SIGNAL_SOFTWARE_TRIGGER] = g_signal_new_class_handler(
      "software-trigger", G_TYPE_FROM_CLASS(klass), G_SIGNAL_RUN_LAST | G_SIGNAL_ACTION,
      G_CALLBACK(gst_quorix_src_software_trigger), NULL, NULL, NULL, G_TYPE_BOOLEAN, 0);

  gst_element_class_set_static_metadata(element_class, "Quorix M41 camera source",
                                        "Source/Video/Hardware", "Frames of a Quorix M41 camera",
                                        "Quorix SDK developers");
  gst_element_class_add_static_pad_template(element_class, &src_template);

  element_class->change_state = GST_DEBUG_FUNCPTR(gst_quorix_src_change_state);
  basesrc_class->start = GST_DEBUG_FUNCPTR(gst_quorix_src_start);
  basesrc_class->stop = GST_DEBUG_FUNCPTR(gst_quorix_src_stop);
  basesrc_class->get_caps = GST_DEBUG_FUNCPTR(gst_quorix_src_get_caps);
  basesrc_class->fixate = GST_DEBUG_FUNCPTR(gst_quorix_src_fixate);
  basesrc_class->set_caps = GST_DEBUG_FUNCPTR(gst_quorix_src_set_caps);
  basesrc_class->decide_allocation = GST_DEBUG_FUNCPTR(gst_quorix_src_decide_allocation);
  basesrc_class->query = GST_DEBUG_FUNCPTR(gst_quorix_src_query);
  basesrc_class->unlock = GST_DEBUG_FUNCPTR(gst_quorix_src_unlock);
  basesrc_class->unlock_stop = GST_DEBUG_FUNCPTR(gst_quorix_src_unlock_stop);
  pushsrc_class->create = GST_DEBUG_FUNCPTR(gst_quorix_src_create);

  gst_type_mark_as_plugin_api(GST_TYPE_QUORIX_WHITE_BALANCE, 0);
  gst_type_mark_as_plugin_api(GST_TYPE_QUORIX_CLOCK, 0);
  gst_type_mark_as_plugin_api(GST_TYPE_QUORIX_AUTO_EXPOSURE, 0);
  gst_type_mark_as_plugin_api(GST_TYPE_QUORIX_GRAY_MODE, 0);
  gst_type_mark_as_plugin_api(GST_TYPE_QUORIX_FRAME_DELIVERY, 0);
}
