/* quorixsrc: a live source of the camera's frames, filled straight into buffers of its own pool
 * through the library's frame queue. */
#ifndef GST_QUORIX_SRC_H
#define GST_QUORIX_SRC_H

#include <gst/base/gstpushsrc.h>
#include <gst/video/video.h>

#include <QuorixSdk.h>

#include "quorix_buffer_slots.h"

G_BEGIN_DECLS

#define GST_TYPE_QUORIX_SRC (gst_quorix_src_get_type())
G_DECLARE_FINAL_TYPE(GstQuorixSrc, gst_quorix_src, GST, QUORIX_SRC, GstPushSrc)

/* Settings of the table in quorix_camera_settings.c; large enough for it. */
#define GST_QUORIX_SRC_MAX_SETTINGS 32

typedef enum {
  GST_QUORIX_WHITE_BALANCE_OFF,
  GST_QUORIX_WHITE_BALANCE_AUTO,
  GST_QUORIX_WHITE_BALANCE_ONCE,
} GstQuorixWhiteBalance;

struct _GstQuorixSrc {
  GstPushSrc parent;

  /* Properties; the object lock guards them. */
  gint camera_index;
  gint offset_x, offset_y;
  gint width, height; /* 0: from caps */
  gboolean trigger_mode;
  gboolean scale_samples;
  guint buffer_count;
  guint stats_interval_ms;
  GstQuorixWhiteBalance white_balance;
  gboolean white_balance_set;
  gint setting_values[GST_QUORIX_SRC_MAX_SETTINGS];
  guint64 settings_set; /* bit i: setting i was set by the application */

  /* The open camera (0 when closed) and its stream; the object lock guards camera, the rest is
   * the streaming thread's (and start/stop's, which never run beside it). */
  QuorixHandle camera;
  gint bits; /* library colour mode of the negotiated caps, 0 before */
  GstVideoInfo info;
  GstClockTime frame_duration; /* nominal; GST_CLOCK_TIME_NONE in trigger mode */
  GstBufferPool* pool;
  QuorixBufferSlots* slots;
  gboolean capturing;
  gint white_balance_once_pending; /* atomic: set by a property, cleared after one frame */
  gboolean have_last;
  GstClockTime last_pts;
  gint64 last_stats_us;
  gint flushing;            /* atomic: unlock() asks create() to return */
  gint stale;               /* atomic: frames taken before a pause or flush are to be dropped */
  gboolean discont_pending; /* capture restarted: the next buffer follows a gap */
  guint pool_size;          /* buffers of the pool; the object lock guards it */
};

G_END_DECLS

#endif /* GST_QUORIX_SRC_H */
