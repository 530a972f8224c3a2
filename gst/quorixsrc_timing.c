/* The quorixsrc element's timing: the frame rate that the pixel clock and the window give, and
 * the time stamps of the buffers it pushes. */
#include "quorixsrc_timing.h"

GST_DEBUG_CATEGORY_EXTERN(gst_quorix_src_debug);
#define GST_CAT_DEFAULT gst_quorix_src_debug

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
void gst_quorix_src_frame_rate(GstQuorixSrc* self, gint width, gint height, gint* numerator,
                               gint* denominator) {
  const gint clock = current_clock(self);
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

/* Stamps a filled buffer and announces the frames lost before it. */
void gst_quorix_src_stamp_buffer(GstQuorixSrc* self, GstBuffer* buffer,
                                 const QuorixExtFrame* frame) {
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
