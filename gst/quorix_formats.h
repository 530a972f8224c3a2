/* The camera's colour modes as GStreamer raw video formats, and the one in-place pass that the
 * 16-bit formats need. */
#ifndef QUORIX_FORMATS_H
#define QUORIX_FORMATS_H

#include <gst/video/video.h>

G_BEGIN_DECLS

/* Caps of every format the element produces, in order of preference; the smallest window runs
 * at up to 40 MHz / 1024 pixels, 39062 frames/s. */
#define QUORIX_FORMATS_CAPS_STRING                                                            \
  "video/x-raw, format = (string) { BGR, BGRx, GRAY8, GRAY16_LE, BGRA64_LE }, width = (int) " \
  "[ 1, 1360 ], height = (int) [ 1, 1024 ], framerate = (fraction) [ 0/1, 40000/1 ]"

/* The library's colour mode (bits per pixel, as Quorix_SetColorMode takes it) for a format;
 * 0 for a format the camera cannot give. */
gint quorix_format_to_bits(GstVideoFormat format);

/* Whether a format carries the camera's 10-bit samples in 16-bit words. */
gboolean quorix_format_has_10bit_samples(GstVideoFormat format);

/* Prepares a frame of a 16-bit format in place: with scale_samples each 10-bit sample is
 * multiplied by 64, so that 1023 becomes 65472 and the samples span the 16-bit range that
 * GRAY16_LE and BGRA64_LE promise (the library's 16-bit PNG and TIFF files scale alike); the
 * fourth word of BGRA64_LE, which the library never writes, becomes opaque alpha. Rows are
 * padded to row_bytes. */
void quorix_format_finish_frame(GstVideoFormat format, guint8* data, gint width, gint height,
                                gint row_bytes, gboolean scale_samples);

G_END_DECLS

#endif /* QUORIX_FORMATS_H */
