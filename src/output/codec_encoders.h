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

/* Writes a progressive JPEG of `height` rows from `pixels` (row 0 is the top line, rows
 * `stride` bytes apart): components 1 is 8-bit gray, 3 is red-green-blue. 1 on success; 0 when
 * the file cannot be opened or libjpeg reports an error (its message goes to stderr). */
int quorix_encode_jpeg(const char* path, const uint8_t* pixels, size_t stride, uint32_t width,
                       uint32_t height, int components, int quality);

#ifdef __cplusplus
}
#endif

#endif
