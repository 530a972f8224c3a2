#include "image/kernels/spread_rows.h"

#include <cstddef>
#include <cstring>

namespace quorix {
namespace {

int32_t SpreadRows(const KernelArgs& args, ptrdiff_t bytes_per_sample) {
  const ptrdiff_t packed_row = static_cast<ptrdiff_t>(args.width()) * bytes_per_sample;
  const uint8_t* packed = args.src;
  for (int32_t row = args.height() - 1; row >= 0; --row) {
    // A row's new place never reaches the packed rows above it, which are still to be moved; its
    // own old and new places may overlap, hence memmove.
    std::memmove(args.DestinationRow(row), packed + row * packed_row,
                 static_cast<size_t>(packed_row));
  }
  return 1;
}

}  // namespace

int32_t SpreadRows8(const KernelArgs& args) {
  return SpreadRows(args, 1);
}
int32_t SpreadRows16(const KernelArgs& args) {
  return SpreadRows(args, 2);
}

}  // namespace quorix
