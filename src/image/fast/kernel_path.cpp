/*
 * Settles the kernel path once per process from an environment switch and the processor's AVX2
 * support, and reports which paths this machine can run. The active path and the AVX2 probe live
 * in function-local statics, so the environment is read only on the first ActiveKernelPath call.
 */
#include "image/fast/kernel_path.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace quorix {
namespace {

bool ProcessorHasAvx2() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") != 0;
#else
  return false;
#endif
}

bool ReferencesRequested() {
  const char* value = std::getenv("QUORIX_REFERENCE_KERNELS");
  // Only the exact text "1" selects the references; unset, empty or any other value leaves the
  // choice to the processor.
  return value != nullptr && std::strcmp(value, "1") == 0;
}

KernelPath InitialPath() {
  if (ReferencesRequested()) return KernelPath::kReference;
  return ProcessorHasAvx2() ? KernelPath::kAvx2 : KernelPath::kBaseline;
}

}  // namespace

KernelPath ActiveKernelPath() {
  static const KernelPath path = InitialPath();
  return path;
}

bool KernelPathSupported(KernelPath path) {
  switch (path) {
    case KernelPath::kReference:
    case KernelPath::kBaseline:
      return true;
    case KernelPath::kAvx2: {
      static const bool has_avx2 = ProcessorHasAvx2();
      return has_avx2;
    }
  }
  return false;
}

int32_t SupportedKernelPaths(KernelPath* paths, int32_t capacity) {
  int32_t count = 0;
  for (KernelPath path : {KernelPath::kReference, KernelPath::kBaseline, KernelPath::kAvx2}) {
    // Paths beyond capacity are dropped without notice, so the count returned never exceeds
    // capacity.
    if (KernelPathSupported(path) && count < capacity) paths[count++] = path;
  }
  return count;
}

const char* KernelPathName(KernelPath path) {
  switch (path) {
    case KernelPath::kReference:
      return "reference";
    case KernelPath::kBaseline:
      return "baseline";
    case KernelPath::kAvx2:
      return "avx2";
  }
  return "unknown";
}

}  // namespace quorix
