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

#include <QuorixExt.h>

#include "quorix_camera_settings.h"
#include "quorix_formats.h"
#include "quorixsrc_properties.h"
#include "quorixsrc_timing.h"

GST_DEBUG_CATEGORY(gst_quorix_src_debug);
#define GST_CAT_DEFAULT gst_quorix_src_debug

enum {
  SIGNAL_SOFTWARE_TRIGGER,
  N_SIGNALS,
};

static guint gst_quorix_src_signals[N_SIGNALS];

/* How long create() waits for a frame before it looks at the flushing flag and the pool again. */
#define WAIT_SLICE_MS 50

static GstStaticPadTemplate src_template = GST_STATIC_PAD_TEMPLATE(
    "src", GST_PAD_SRC, GST_PAD_ALWAYS, GST_STATIC_CAPS(QUORIX_FORMATS_CAPS_STRING));

G_DEFINE_TYPE(GstQuorixSrc, gst_quorix_src, GST_TYPE_PUSH_SRC)

/* The newest error of the camera's history as text; empties the history. */
const gchar* gst_quorix_src_take_error_text(QuorixHandle camera) {
  const int32_t error = Quorix_GetLastError(camera);
  while (Quorix_GetLastError(camera) != 0) {
  }
  return QuorixExt_ErrorText(error);
}

QuorixHandle gst_quorix_src_current_camera(GstQuorixSrc* self) {
  GST_OBJECT_LOCK(self);
  const QuorixHandle camera = self->camera;
  GST_OBJECT_UNLOCK(self);
  return camera;
}

/* ---- Geometry and timing ---- */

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
  if (!trigger_mode) gst_quorix_src_frame_rate(self, width, height, &numerator, &denominator);
  gst_structure_fixate_field_nearest_fraction(s, "framerate", numerator, denominator);
  return GST_BASE_SRC_CLASS(gst_quorix_src_parent_class)->fixate(src, caps);
}

/* ---- Capture ---- */

static void stop_capture(GstQuorixSrc* self) {
  const QuorixHandle camera = gst_quorix_src_current_camera(self);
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
  const QuorixHandle camera = gst_quorix_src_current_camera(self);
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
                      ("%s", gst_quorix_src_take_error_text(camera)));
    stop_capture(self);
    return FALSE;
  }
  self->capturing = TRUE;
  self->last_stats_us = g_get_monotonic_time();
  return TRUE;
}

/* The end of capture as the frame queue reports it. */
static GstFlowReturn capture_ended(GstQuorixSrc* self, QuorixHandle camera, gint status) {
  self->capturing = FALSE;
  if (g_atomic_int_get(&self->flushing)) return GST_FLOW_FLUSHING;
  if (status == QUORIX_EXT_ERR_CAMERA_LOST) {
    GST_ELEMENT_ERROR(self, RESOURCE, READ,
                      ("The camera was lost: %s", gst_quorix_src_take_error_text(camera)),
                      ("frame queue: %s", QuorixExt_ErrorText(status)));
  } else {
    GST_ELEMENT_ERROR(self, RESOURCE, READ, ("Capture ended: %s", QuorixExt_ErrorText(status)),
                      (NULL));
  }
  return GST_FLOW_ERROR;
}

static GstFlowReturn gst_quorix_src_create(GstPushSrc* src, GstBuffer** out) {
  GstQuorixSrc* self = GST_QUORIX_SRC(src);
  const QuorixHandle camera = gst_quorix_src_current_camera(self);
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
          gst_message_new_element(GST_OBJECT(self), gst_quorix_src_statistics(camera)));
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
    gst_quorix_src_stamp_buffer(self, buffer, &frame);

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
  gst_quorix_src_take_error_text(
      camera); /* instance 0's start-up; the chosen instance is checked now */
  gchar name[256];
  if (!Quorix_GetDeviceName(camera, index, name, sizeof(name)) ||
      (index != 0 && !Quorix_SetDeviceNumber(camera, index))) {
    GST_ELEMENT_ERROR(self, RESOURCE, NOT_FOUND,
                      ("Camera %d: %s", index, gst_quorix_src_take_error_text(camera)), (NULL));
    Quorix_Release(camera);
    return FALSE;
  }
  /* The element shows no window of the library's own. */
  Quorix_SetPreviewWindow(camera, NULL, 0, 0, 0, 0);
  gst_quorix_src_apply_settings(self, camera);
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
  const QuorixHandle camera = gst_quorix_src_current_camera(self);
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
                      ("%s", gst_quorix_src_take_error_text(camera)));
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
  gst_quorix_src_frame_rate(self, info.width, info.height, &numerator, &denominator);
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
    gst_quorix_src_frame_rate(self, negotiated ? GST_VIDEO_INFO_WIDTH(&self->info) : SENSOR_WIDTH,
                              negotiated ? GST_VIDEO_INFO_HEIGHT(&self->info) : SENSOR_HEIGHT,
                              &numerator, &denominator);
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
  const QuorixHandle camera = self->camera;
  GST_OBJECT_UNLOCK(self);
  if (!trigger_mode || camera == 0) return FALSE;
  const int32_t status = QuorixExt_SoftwareTrigger(camera);
  if (status != QUORIX_EXT_OK) {
    GST_WARNING_OBJECT(self, "software trigger: %s", QuorixExt_ErrorText(status));
    return FALSE;
  }
  return TRUE;
}

static void gst_quorix_src_finalize(GObject* object) {
  GstQuorixSrc* self = GST_QUORIX_SRC(object);
  quorix_buffer_slots_free(self->slots);
  G_OBJECT_CLASS(gst_quorix_src_parent_class)->finalize(object);
}

static void gst_quorix_src_init(GstQuorixSrc* self) {
  gst_base_src_set_live(GST_BASE_SRC(self), TRUE);
  gst_base_src_set_format(GST_BASE_SRC(self), GST_FORMAT_TIME);
  gst_quorix_src_init_properties(self);
  self->frame_duration = GST_CLOCK_TIME_NONE;
  self->last_pts = GST_CLOCK_TIME_NONE;
  self->slots = quorix_buffer_slots_new();
}

static void gst_quorix_src_class_init(GstQuorixSrcClass* klass) {
  GObjectClass* gobject_class = G_OBJECT_CLASS(klass);
  GstElementClass* element_class = GST_ELEMENT_CLASS(klass);
  GstBaseSrcClass* basesrc_class = GST_BASE_SRC_CLASS(klass);
  GstPushSrcClass* pushsrc_class = GST_PUSH_SRC_CLASS(klass);

  GST_DEBUG_CATEGORY_INIT(gst_quorix_src_debug, "quorixsrc", 0, "Quorix M41 camera source");

  gobject_class->finalize = gst_quorix_src_finalize;
  gst_quorix_src_install_properties(gobject_class);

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

  gst_type_mark_as_plugin_api(GST_TYPE_QUORIX_CLOCK, 0);
  gst_type_mark_as_plugin_api(GST_TYPE_QUORIX_AUTO_EXPOSURE, 0);
  gst_type_mark_as_plugin_api(GST_TYPE_QUORIX_GRAY_MODE, 0);
  gst_type_mark_as_plugin_api(GST_TYPE_QUORIX_FRAME_DELIVERY, 0);
}
