/* The quorixsrc element's timing (quorixsrc_timing.c). */
#pragma once

#include <QuorixExt.h>

#include "gstquorixsrc.h"

G_BEGIN_DECLS

/* Nominal frame rate of a width x height window at the pixel clock the next capture runs at: a
 * frame transfers its pixels rounded up to 1024, one per clock period. */
void gst_quorix_src_frame_rate(GstQuorixSrc* self, gint width, gint height, gint* numerator,
                               gint* denominator);

/* Stamps a filled buffer with the frame's arrival on the pipeline clock and its number, and
 * announces the frames lost before it (DISCONT, after a GAP event). */
void gst_quorix_src_stamp_buffer(GstQuorixSrc* self, GstBuffer* buffer,
                                 const QuorixExtFrame* frame);

G_END_DECLS
