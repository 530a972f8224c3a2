#include "quorix_formats.h"

typedef struct {
  GstVideoFormat format;
  gint bits;
} QuorixFormat;

/* 32 bits: the fourth byte is never written, hence BGRx rather than BGRA. */
static const QuorixFormat quorix_formats[] = {
    {GST_VIDEO_FORMAT_GRAY8, 8}, {GST_VIDEO_FORMAT_GRAY16_LE, 16}, {GST_VIDEO_FORMAT_BGR, 24},
    {GST_VIDEO_FORMAT_BGRx, 32}, {GST_VIDEO_FORMAT_BGRA64_LE, 64},
};

gint quorix_format_to_bits(GstVideoFormat format) {
  for (gsize i = 0; i < G_N_ELEMENTS(quorix_formats); i++) {
    if (quorix_formats[i].format == format) return quorix_formats[i].bits;
  }
  return 0;
}

gboolean quorix_format_has_10bit_samples(GstVideoFormat format) {
  return format == GST_VIDEO_FORMAT_GRAY16_LE || format == GST_VIDEO_FORMAT_BGRA64_LE;
}

/* Pool memory is aligned and rows are padded to 4 bytes, so the samples can be read as words;
 * the loops are left for the compiler to vectorise. */
void quorix_format_finish_frame(GstVideoFormat format, guint8* data, gint width, gint height,
                                gint row_bytes, gboolean scale_samples) {
  if (!quorix_format_has_10bit_samples(format)) return;
  const gint shift = scale_samples ? 6 : 0;
  for (gint y = 0; y < height; y++) {
    guint16* row = (guint16*)(void*)(data + (gsize)y * (gsize)row_bytes);
    if (format == GST_VIDEO_FORMAT_GRAY16_LE) {
      if (shift == 0) return;
      for (gint x = 0; x < width; x++)
        row[x] = GUINT16_TO_LE((guint16)(GUINT16_FROM_LE(row[x]) << shift));
    } else {
      for (gint x = 0; x < width; x++) {
        guint16* pixel = row + 4 * x;
        for (gint c = 0; c < 3; c++)
          pixel[c] = GUINT16_TO_LE((guint16)(GUINT16_FROM_LE(pixel[c]) << shift));
        pixel[3] = 0xFFFF;
      }
    }
  }
}
