/*
 * Linux process identity: the pid names the process, a signal-0 kill probes it, and dladdr finds
 * the library's file.
 */
#include "platform/module.h"

#include <dlfcn.h>
#include <errno.h>
#include <signal.h>
#include <unistd.h>

namespace quorix::platform {

uint64_t ProcessModuleHandle() {
  return static_cast<uint64_t>(getpid());
}

bool ProcessIsRunning(uint64_t process_module) {
  const auto pid = static_cast<pid_t>(process_module);
  if (pid <= 0 || static_cast<uint64_t>(pid) != process_module) return true;  // not a pid of ours
  // Signal 0 only checks; any error but ESRCH, such as EPERM, still means the process exists.
  return kill(pid, 0) == 0 || errno != ESRCH;
}

std::string LibraryFilePath() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&LibraryFilePath), &info) == 0 || info.dli_fname == nullptr) {
    return {};
  }
  return info.dli_fname;
}

}  // namespace quorix::platform
