// A full disk for one test, without privileges: the process may not grow any file beyond a
// given size (RLIMIT_FSIZE), so writes past it fail as on a full disk (EFBIG instead of ENOSPC;
// both are plain write errors to the library). The signal that would end the process is ignored
// meanwhile. Linux only.
#pragma once

#if !defined(_WIN32)
#include <signal.h>
#include <sys/resource.h>

#include <cstdint>

namespace quorix::test {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(uint64_t max_bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    saved_handler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = static_cast<rlim_t>(max_bytes);
    active_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, saved_handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  bool active() const { return active_; }

 private:
  rlimit saved_{};
  void (*saved_handler_)(int) = SIG_DFL;
  bool active_ = false;
};

}  // namespace quorix::test
#endif
