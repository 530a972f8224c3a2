/*
 * Mirrors a raw frame left to right, turns it upside down, or both, in place with one
 * caller-supplied scratch row. The work is counted in units: each row when only mirroring, or each
 * row pair swapped by the flip. MirrorUnitRange handles units first to end; MirrorFrame runs them
 * all.
 */
#include "image/mirror_frame.h"

#include <cstddef>
#include <cstring>

namespace quorix {
namespace {

// `out` gets the pixels of `in` in reverse order.
template <size_t kBytes>
void ReversePixels(uint8_t* out, const uint8_t* in, int32_t width) {
  for (int32_t x = 0; x < width; ++x) {
    std::memcpy(out + static_cast<ptrdiff_t>(width - 1 - x) * kBytes,
                in + static_cast<ptrdiff_t>(x) * kBytes, kBytes);
  }
}

// out and in must be different rows, since pixels are written while later ones are still to be
// read.
void ReverseRow(uint8_t* out, const uint8_t* in, int32_t width, int32_t bytes) {
  switch (bytes) {
    case 1:
      ReversePixels<1>(out, in, width);
      break;
    case 2:
      ReversePixels<2>(out, in, width);
      break;
    default:
      for (int32_t x = 0; x < width; ++x) {
        std::memcpy(out + static_cast<ptrdiff_t>(width - 1 - x) * bytes,
                    in + static_cast<ptrdiff_t>(x) * bytes, static_cast<size_t>(bytes));
      }
      break;
  }
}

}  // namespace

int32_t MirrorUnits(const CImageBuffer& raw, bool flip_vertical) {
  // Height 5 with a flip gives 3 units: pairs (0, 4), (1, 3) and the middle row 2.
  return flip_vertical ? (raw.height() + 1) / 2 : raw.height();
}

void MirrorUnitRange(CImageBuffer& raw, bool mirror_horizontal, bool flip_vertical, int32_t first,
                     int32_t end, uint8_t* row_scratch) {
  const int32_t height = raw.height();
  const int32_t width = raw.width();
  const int32_t bytes = raw.bytes_per_pixel();
  const ptrdiff_t stride = raw.stride();
  const size_t row_bytes = static_cast<size_t>(width) * static_cast<size_t>(bytes);
  const auto row = [&](int32_t y) { return raw.bits() + y * stride; };
  if (!flip_vertical) {
    if (!mirror_horizontal) return;
    // Reversed into scratch first, then copied back, since ReverseRow cannot write over its own
    // input.
    for (int32_t y = first; y < end; ++y) {
      ReverseRow(row_scratch, row(y), width, bytes);
      std::memcpy(row(y), row_scratch, row_bytes);
    }
    return;
  }
  // Rows y and height - 1 - y trade places (each reversed when mirroring); a middle row of an
  // odd height stays, reversed or not.
  for (int32_t top = first; top < end; ++top) {
    const int32_t bottom = height - 1 - top;
    // The top row is saved in scratch, reversed if mirroring, before the bottom row overwrites it;
    // scratch then becomes the bottom row.
    if (mirror_horizontal) {
      ReverseRow(row_scratch, row(top), width, bytes);
      if (top != bottom) ReverseRow(row(top), row(bottom), width, bytes);
    } else {
      std::memcpy(row_scratch, row(top), row_bytes);
      if (top != bottom) std::memcpy(row(top), row(bottom), row_bytes);
    }
    std::memcpy(row(bottom), row_scratch, row_bytes);
  }
}

bool MirrorFrame(CImageBuffer& raw, bool mirror_horizontal, bool flip_vertical,
                 uint8_t* row_scratch) {
  if (!mirror_horizontal && !flip_vertical) return true;
  // With neither flag set nothing is touched, so an empty buffer or null scratch still succeeds
  // above.
  if (raw.empty() || row_scratch == nullptr) return false;
  MirrorUnitRange(raw, mirror_horizontal, flip_vertical, 0, MirrorUnits(raw, flip_vertical),
                  row_scratch);
  return true;
}

}  // namespace quorix
