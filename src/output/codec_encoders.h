/* The calls into libjpeg. The library reports fatal errors by jumping out of the
 * failing call (longjmp); these encoders are C so that the frame they jump back to holds no
 * object with a destructor, and they free and close what they made before returning 0. */
#ifndef QUORIX_OUTPUT_CODEC_ENCODERS_H
#define QUORIX_OUTPUT_CODEC_ENCODERS_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The pixels a JPEG is compressed from: 8-bit gray, or 8-bit colour samples red first, blue
 * first, or blue first with a fourth byte that is not stored. */
enum { QUORIX_JPEG_GRAY, QUORIX_JPEG_RGB, QUORIX_JPEG_BGR, QUORIX_JPEG_BGRX };

/* Where the compressed bytes go: `write` takes all `size` bytes and returns 1, or returns 0. */
typedef struct QuorixJpegSink {
  int (*write)(void* context, const uint8_t* data, size_t size);
  void* context;
} QuorixJpegSink;

/* Writes a progressive JPEG of `height` rows from `pixels` (row 0 is the top line, rows
 * `stride` bytes apart) laid out as `layout` says into `sink`. 1 on success; 0 when a write
 * fails or libjpeg reports an error. libjpeg's messages are not printed: the result says it. */
int quorix_encode_jpeg(const QuorixJpegSink* sink, const uint8_t* pixels, size_t stride,
                       uint32_t width, uint32_t height, int layout, int quality);

#ifdef __cplusplus
}
#endif

#endif
