/* libjpeg compression with an error manager that returns instead of ending the process. */
#include <setjmp.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <jpeglib.h>

#include "output/codec_encoders.h"

typedef struct QuorixJpegError {
  struct jpeg_error_mgr standard; /* first: libjpeg hands back a pointer to this */
  jmp_buf resume;
} QuorixJpegError;

static void QuorixJpegErrorExit(j_common_ptr info) {
  QuorixJpegError* error = (QuorixJpegError*)info->err;
  longjmp(error->resume, 1);
}

/* Warnings and trace messages stay inside the library: an application's standard error is not
 * ours to write to, and a failure is reported by the result. */
static void QuorixJpegKeepMessage(j_common_ptr info) {
  (void)info;
}

#ifndef JCS_EXTENSIONS
#error "libjpeg-turbo's colour space extensions (blue-first input) are required"
#endif

int quorix_encode_jpeg(const char* path, const uint8_t* pixels, size_t stride, uint32_t width,
                       uint32_t height, int layout, int quality) {
  struct jpeg_compress_struct info;
  QuorixJpegError error;
  FILE* volatile file = NULL;
  volatile int result = 0;

  static const struct {
    int components;
    J_COLOR_SPACE space;
  } kLayouts[] = {{1, JCS_GRAYSCALE}, {3, JCS_RGB}, {3, JCS_EXT_BGR}, {4, JCS_EXT_BGRX}};
  if (path == NULL || pixels == NULL || layout < QUORIX_JPEG_GRAY || layout > QUORIX_JPEG_BGRX) {
    return 0;
  }
  file = fopen(path, "wb");
  if (file == NULL) return 0;

  memset(&info, 0, sizeof info);
  info.err = jpeg_std_error(&error.standard);
  error.standard.error_exit = QuorixJpegErrorExit;
  error.standard.output_message = QuorixJpegKeepMessage;
  if (setjmp(error.resume) == 0) {
    /* A fresh compressor per file: one reused across settings kept stale Huffman tables. */
    jpeg_create_compress(&info); /* passes the linked library's JPEG_LIB_VERSION */
    jpeg_stdio_dest(&info, file);
    info.image_width = width;
    info.image_height = height;
    info.input_components = kLayouts[layout].components;
    info.in_color_space = kLayouts[layout].space;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
      /* libjpeg only reads the rows, its interface just lacks the const. */
      JSAMPROW row = (JSAMPROW)(uintptr_t)(pixels + (size_t)info.next_scanline * stride);
      jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    result = 1;
  }
  jpeg_destroy_compress(&info);
  if (fclose(file) != 0) result = 0;
  return result;
}
