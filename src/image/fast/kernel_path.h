// Which kernels the pipeline runs: the plain reference kernels, or the optimised ones built for
// the baseline instruction set or for AVX2. Chosen once per process: the best set the processor
// has, unless QUORIX_REFERENCE_KERNELS=1 asks for the references (the test suite runs both ways).
// The conversion plan (image/conversion_plan.h) turns the path into the functions of each step.
#pragma once

#include <cstdint>

namespace quorix {

enum class KernelPath : int32_t { kReference = 0, kBaseline = 1, kAvx2 = 2 };

// The path of this process, settled at the first call.
KernelPath ActiveKernelPath();
// Whether this processor (and build) can run the path.
bool KernelPathSupported(KernelPath path);
// Every path this machine can run, references first; for tests that compare them.
int32_t SupportedKernelPaths(KernelPath* paths, int32_t capacity);

const char* KernelPathName(KernelPath path);

}  // namespace quorix
