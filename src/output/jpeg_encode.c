/* libjpeg compression with an error manager that returns instead of ending the process. */
#include <setjmp.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <jerror.h>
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

/* The compressed bytes reach the sink in blocks of this size. */
#define QUORIX_JPEG_BLOCK_BYTES 65536

typedef struct QuorixJpegDestination {
  struct jpeg_destination_mgr standard; /* first: libjpeg hands back a pointer to this */
  const QuorixJpegSink* sink;
  JOCTET* block;
} QuorixJpegDestination;

static void QuorixJpegStartBlock(QuorixJpegDestination* destination) {
  destination->standard.next_output_byte = destination->block;
  destination->standard.free_in_buffer = QUORIX_JPEG_BLOCK_BYTES;
}

/* A failed write ends the compression through the error manager, like libjpeg's own file
 * destination does. */
static void QuorixJpegWrite(j_compress_ptr info, size_t size) {
  QuorixJpegDestination* destination = (QuorixJpegDestination*)info->dest;
  if (size > 0 && !destination->sink->write(destination->sink->context, destination->block, size)) {
    ERREXIT(info, JERR_FILE_WRITE);
  }
}

static void QuorixJpegInitDestination(j_compress_ptr info) {
  QuorixJpegDestination* destination = (QuorixJpegDestination*)info->dest;
  destination->block =
      (JOCTET*)(*info->mem->alloc_large)((j_common_ptr)info, JPOOL_IMAGE, QUORIX_JPEG_BLOCK_BYTES);
  QuorixJpegStartBlock(destination);
}

static boolean QuorixJpegEmptyBlock(j_compress_ptr info) {
  QuorixJpegWrite(info, QUORIX_JPEG_BLOCK_BYTES);
  QuorixJpegStartBlock((QuorixJpegDestination*)info->dest);
  return TRUE;
}

static void QuorixJpegTermDestination(j_compress_ptr info) {
  QuorixJpegWrite(info, QUORIX_JPEG_BLOCK_BYTES - info->dest->free_in_buffer);
}

static void QuorixJpegUseSink(j_compress_ptr info, const QuorixJpegSink* sink) {
  QuorixJpegDestination* destination = (QuorixJpegDestination*)(*info->mem->alloc_small)(
      (j_common_ptr)info, JPOOL_PERMANENT, sizeof(QuorixJpegDestination));
  destination->standard.init_destination = QuorixJpegInitDestination;
  destination->standard.empty_output_buffer = QuorixJpegEmptyBlock;
  destination->standard.term_destination = QuorixJpegTermDestination;
  destination->sink = sink;
  destination->block = NULL;
  info->dest = &destination->standard;
}

#ifndef JCS_EXTENSIONS
#error "libjpeg-turbo's colour space extensions (blue-first input) are required"
#endif

int quorix_encode_jpeg(const QuorixJpegSink* sink, const uint8_t* pixels, size_t stride,
                       uint32_t width, uint32_t height, int layout, int quality) {
  struct jpeg_compress_struct info;
  QuorixJpegError error;
  volatile int result = 0;

  static const struct {
    int components;
    J_COLOR_SPACE space;
  } kLayouts[] = {{1, JCS_GRAYSCALE}, {3, JCS_RGB}, {3, JCS_EXT_BGR}, {4, JCS_EXT_BGRX}};
  if (sink == NULL || sink->write == NULL || pixels == NULL || layout < QUORIX_JPEG_GRAY ||
      layout > QUORIX_JPEG_BGRX) {
    return 0;
  }

  memset(&info, 0, sizeof info);
  info.err = jpeg_std_error(&error.standard);
  error.standard.error_exit = QuorixJpegErrorExit;
  error.standard.output_message = QuorixJpegKeepMessage;
  if (setjmp(error.resume) == 0) {
    /* A fresh compressor per file: one reused across settings kept stale Huffman tables. */
    jpeg_create_compress(&info); /* passes the linked library's JPEG_LIB_VERSION */
    QuorixJpegUseSink(&info, sink);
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
  return result;
}
