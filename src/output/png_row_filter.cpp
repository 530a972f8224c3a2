#include "output/png_row_filter.h"

namespace quorix {
namespace {

inline int16_t Distance(int16_t from, int16_t to) {
  const auto d = static_cast<int16_t>(to - from);
  return d < 0 ? static_cast<int16_t>(-d) : d;
}

}  // namespace

size_t PaethFilterRow(uint8_t* out, const uint8_t* row, const uint8_t* previous, size_t bytes,
                      size_t bytes_per_pixel) {
  const size_t first = bytes_per_pixel < bytes ? bytes_per_pixel : bytes;
  // The first pixel has no left neighbour: with left and upper left 0 the predictor is the byte
  // above.
  for (size_t i = 0; i < first; ++i) out[i] = static_cast<uint8_t>(row[i] - previous[i]);
  // The neighbour among left (a), above (b) and upper left (c) closest to a + b - c; ties go to
  // a, then b. In 16-bit lanes without branches, so that the loop vectorises eight bytes a step.
  const uint8_t* left = row;
  const uint8_t* upper_left = previous;
  for (size_t i = first; i < bytes; ++i) {
    const int16_t a = left[i - first], b = previous[i], c = upper_left[i - first];
    const int16_t pa = Distance(c, b);
    const int16_t pb = Distance(c, a);
    const int16_t pc = Distance(static_cast<int16_t>(2 * c), static_cast<int16_t>(a + b));
    const int16_t b_or_c = pb <= pc ? b : c;
    const int16_t predictor = pa <= pb && pa <= pc ? a : b_or_c;
    out[i] = static_cast<uint8_t>(row[i] - predictor);
  }
  size_t repeats = 0;
  for (size_t i = 2; i < bytes; ++i) {
    repeats += ((out[i] == out[i - 1]) & (out[i - 1] == out[i - 2])) ? 1 : 0;
  }
  return repeats;
}

}  // namespace quorix
