// The image buffers a camera owns and which of them each colour mode uses.
#pragma once

#include <cstdint>
#include <memory>

#include "image/image_buffer.h"

namespace quorix {

struct CameraImageBuffers {
  std::unique_ptr<CImageBuffer> raw8;       // raw 8-bit frame; finished image of mode 0
  std::unique_ptr<CImageBuffer> raw16;      // raw 10-bit frame; finished image of mode 1
  std::unique_ptr<CImageBuffer> color24;    // finished image of mode 2
  std::unique_ptr<CImageBuffer> color32;    // finished image of mode 3
  std::unique_ptr<CImageBuffer> color48;    // finished image of mode 4
  std::unique_ptr<CImageBuffer> color64;    // finished image of mode 5
  std::unique_ptr<CImageBuffer> work_copy;  // the finished image as the sharpness step reads it
  std::unique_ptr<CImageBuffer> preview;    // the picture scaled to the preview window
  std::unique_ptr<CImageBuffer> spare;      // kept with the others, never used by the pipeline

  // Makes any missing buffer, empty. False when one could not be made.
  bool CreateEmpty();
  bool Complete() const;

  // The buffer the driver's data land in for a mode (8-bit for 0, 2, 3; 16-bit for 1, 4, 5) and
  // the mode's finished image; null for an unknown mode.
  CImageBuffer* RawBuffer(int32_t color_mode) const;
  CImageBuffer* FinishedImage(int32_t color_mode) const;
};

}  // namespace quorix
