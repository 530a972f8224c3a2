// The PNG row filter the writer uses for every row: Paeth (filter type 4). On camera pictures,
// which carry sensor noise, it leaves the smallest residuals of the five filters, and unlike the
// decoder the encoder has no dependency from byte to byte, so the loop vectorises.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quorix {

constexpr uint8_t kPngFilterPaeth = 4;

// Filters `bytes` bytes of `row` against `previous` (the row above, all zeros for the first row)
// into `out`; `bytes_per_pixel` is the distance to the left neighbour (at least 1). Returns how
// many residuals repeat the two before them: the runs a run-length coder can use.
size_t PaethFilterRow(uint8_t* out, const uint8_t* row, const uint8_t* previous, size_t bytes,
                      size_t bytes_per_pixel);

}  // namespace quorix
