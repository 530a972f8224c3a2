// The optimised kernels for any processor: on x86-64 the compiler vectorises them with SSE2,
// which every such processor has.
#define QUORIX_FAST_KERNELS_GETTER BaselineKernels
#define QUORIX_FAST_KERNELS_NAME "baseline"
#include "image/fast/fast_kernels.inc"
