// The OpenCV side of the paired benchmarks: each function returns one unit of the peer's work
// (a frame demosaiced, converted or written), holding its own input and buffers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "image/image_buffer.h"

namespace quorix::bench {

// Bilinear Bayer to BGR of the scene mosaic of 8 or 16 bits per pixel.
std::function<void()> OpenCvDemosaic(int32_t bits_per_pixel);
// ConvertFrame's colour mode 2 with every step active, the OpenCV way (opencv_bench.cpp).
std::function<void()> OpenCvConvertFrameChain();
// imwrite of `picture` (8-bit gray, 24-bit, or 48-bit with 10-bit samples, which OpenCV gets
// scaled to 16 bits as the library's files hold them) to `path`; the extension picks the format.
// `params` are imwrite's.
std::function<void()> OpenCvImwrite(const CImageBuffer& picture, const std::string& path,
                                    std::vector<int> params);

}  // namespace quorix::bench
