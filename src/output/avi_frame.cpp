/*
 * Picks a row converter by the finished image's bit depth and hands it to ConvertImage, which
 * builds a frame of 3 bytes per pixel.
 */
#include "output/avi_frame.h"

#include "output/sample_rows.h"

namespace quorix {

bool ConvertAviFrame(const ImageView& finished, WorkImage& frame) {
  if (!finished.IsUsable()) return false;
  RowConverter convert = nullptr;
  switch (finished.bits_per_pixel) {
    case 8:
      convert = rows::Gray8ToBgr24;
      break;
    case 16:
      convert = rows::Gray16ToBgr24;
      break;
    case 24:
      convert = rows::Copy24;
      break;
    case 32:
      convert = rows::Bgrx32ToBgr24;
      break;
    case 48:
      convert = rows::Bgr48ToBgr24;
      break;
    case 64:
      convert = rows::Bgrx64ToBgr24;
      break;
    default:
      // For any depth other than 8, 16, 24, 32, 48 or 64, the frame is left alone and false is
      // returned.
      return false;
  }
  ConvertImage(finished, RowFormat{3, convert}, true, frame);
  return true;
}

}  // namespace quorix
