#include "platform/module.h"

#include <dlfcn.h>
#include <unistd.h>

namespace quorix::platform {

uint64_t ProcessModuleHandle() {
  return static_cast<uint64_t>(getpid());
}

std::string LibraryFilePath() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&LibraryFilePath), &info) == 0 || info.dli_fname == nullptr) {
    return {};
  }
  return info.dli_fname;
}

}  // namespace quorix::platform
