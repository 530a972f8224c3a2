/* libpng writing; libpng's errors jump back here through png_jmpbuf. */
#include <png.h>
#include <stdio.h>
#include <stdlib.h>

#include "output/codec_encoders.h"

static void QuorixPngError(png_structp png, png_const_charp message) {
  fprintf(stderr, "libpng error: %s\n", message);
  png_longjmp(png, 1);
}

int quorix_encode_png(const char* path, const uint8_t* pixels, size_t stride, uint32_t width,
                      uint32_t height, int bit_depth, int color_type, int bgr) {
  /* These locals change after setjmp and are read after a longjmp back into this function, so they
     must be volatile to keep their latest values. */
  FILE* volatile file = NULL;
  png_structp volatile png = NULL;
  png_infop volatile info = NULL;
  png_bytep* volatile rows = NULL;
  volatile int result = 0;

  if (path == NULL || pixels == NULL) return 0;
  file = fopen(path, "wb");
  if (file == NULL) return 0;

  /* The version string of the headers compiled against: libpng refuses a mismatched library. */
  png = png_create_write_struct(PNG_LIBPNG_VER_STRING, NULL, QuorixPngError, NULL);
  if (png != NULL) info = png_create_info_struct(png);
  /* setjmp returns nonzero when QuorixPngError jumps back from any libpng call below; the block is
     then skipped and result stays 0, but cleanup still runs. */
  if (png != NULL && info != NULL && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, bit_depth, color_type, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    if (bgr) png_set_bgr(png);
    /* At least one slot, so a zero-height image cannot get a null pointer from malloc(0) and have
       it taken for out of memory. */
    rows = (png_bytep*)malloc(sizeof(png_bytep) * (height == 0 ? 1 : height));
    if (rows == NULL) png_error(png, "Visualpng: Out of memory");
    for (uint32_t y = 0; y < height; ++y) {
      /* libpng only reads the rows, its interface just lacks the const. */
      rows[y] = (png_bytep)(uintptr_t)(pixels + (size_t)y * stride);
    }
    png_write_image(png, rows);
    png_write_end(png, NULL);
    result = 1;
  }
  free(rows);
  if (png != NULL) {
    png_structp png_to_free = png;
    png_infop info_to_free = info;
    png_destroy_write_struct(&png_to_free, info_to_free != NULL ? &info_to_free : NULL);
  }
  /* fclose can fail while writing out buffered data, so a failed close turns a finished encode
     into a failure. */
  if (fclose(file) != 0) result = 0;
  return result;
}
