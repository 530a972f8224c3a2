// The optimised kernels vectorised for AVX2; this file alone is built with -mavx2 and is only
// called after the processor was found to have it.
#define QUORIX_FAST_KERNELS_GETTER Avx2Kernels
#define QUORIX_FAST_KERNELS_NAME "avx2"
#include "image/fast/fast_kernels.inc"
