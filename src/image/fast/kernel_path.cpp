#include "image/fast/kernel_path.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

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
  return value != nullptr && std::strcmp(value, "1") == 0;
}

KernelPath InitialPath() {
  if (ReferencesRequested()) return KernelPath::kReference;
  return ProcessorHasAvx2() ? KernelPath::kAvx2 : KernelPath::kBaseline;
}

std::atomic<int32_t>& CurrentPath() {
  static std::atomic<int32_t> path{static_cast<int32_t>(InitialPath())};
  return path;
}

}  // namespace

KernelPath ActiveKernelPath() {
  return static_cast<KernelPath>(CurrentPath().load(std::memory_order_relaxed));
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
    if (KernelPathSupported(path) && count < capacity) paths[count++] = path;
  }
  return count;
}

ScopedKernelPath::ScopedKernelPath(KernelPath path) : previous_(ActiveKernelPath()) {
  if (KernelPathSupported(path)) {
    CurrentPath().store(static_cast<int32_t>(path), std::memory_order_relaxed);
  }
}

ScopedKernelPath::~ScopedKernelPath() {
  CurrentPath().store(static_cast<int32_t>(previous_), std::memory_order_relaxed);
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
