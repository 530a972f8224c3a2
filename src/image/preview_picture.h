// The picture that the preview window shows for the finished image of a colour mode, in a format
// GDI can draw (8 bits per pixel with the gray ramp, or 24), and its fit to the window.
#pragma once

#include <cstdint>

#include "image/camera_buffers.h"

namespace quorix {

// Converts the finished image where the window cannot show it as it is: mode 1 into the 8-bit
// buffer, modes 3 to 5 into the 24-bit buffer. Returns the picture, or null when the mode is
// unknown or the picture's buffer holds no image.
CImageBuffer* MakePreviewPicture(int32_t color_mode, CameraImageBuffers& buffers);

enum class PreviewDraw {
  kNothing,         // no picture or no client area
  kStretchFlipped,  // draw `source` at its own size turned over (memory row 0 at the top)
  kCopy,            // copy `source`, already scaled and turned over, to the window at (0, 0)
};

struct PreviewPlan {
  PreviewDraw how = PreviewDraw::kNothing;
  CImageBuffer* source = nullptr;
};

// Decides how `picture` reaches a client area of the given size. A picture of exactly that size
// is drawn directly (except in mode 1, whose 8-bit picture always goes through the preview
// buffer); otherwise the preview buffer is (re)made at the client size and filled by
// nearest-neighbour scaling.
PreviewPlan PlanPreview(int32_t color_mode, CImageBuffer* picture, int32_t client_width,
                        int32_t client_height, CameraImageBuffers& buffers);

}  // namespace quorix
