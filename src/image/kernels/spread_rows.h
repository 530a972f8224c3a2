// Moves a raw frame whose rows arrived tightly packed to the buffer's 4-byte row stride, in place.
#pragma once

#include <cstdint>

#include "image/kernel.h"

namespace quorix {

// Run on the whole raw buffer as both source and destination. Rows are moved from the last to
// the first, so no sample is overwritten before it has moved.
int32_t SpreadRows8(const KernelArgs& args);
int32_t SpreadRows16(const KernelArgs& args);

}  // namespace quorix
