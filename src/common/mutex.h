// A mutex that clang's thread-safety analysis understands: fields say which lock guards them
// (GUARDED_BY) and functions what they must hold (REQUIRES), and the compiler checks it. Other
// compilers see plain std::mutex code.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

#if defined(__clang__)
#define QUORIX_THREAD_ANNOTATION(x) __attribute__((x))
#else
#define QUORIX_THREAD_ANNOTATION(x)
#endif

#define CAPABILITY(x) QUORIX_THREAD_ANNOTATION(capability(x))
#define SCOPED_CAPABILITY QUORIX_THREAD_ANNOTATION(scoped_lockable)
#define GUARDED_BY(x) QUORIX_THREAD_ANNOTATION(guarded_by(x))
#define PT_GUARDED_BY(x) QUORIX_THREAD_ANNOTATION(pt_guarded_by(x))
#define REQUIRES(...) QUORIX_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
#define EXCLUDES(...) QUORIX_THREAD_ANNOTATION(locks_excluded(__VA_ARGS__))
#define ACQUIRE(...) QUORIX_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
#define RELEASE(...) QUORIX_THREAD_ANNOTATION(release_capability(__VA_ARGS__))
#define ACQUIRED_BEFORE(...) QUORIX_THREAD_ANNOTATION(acquired_before(__VA_ARGS__))
#define ACQUIRED_AFTER(...) QUORIX_THREAD_ANNOTATION(acquired_after(__VA_ARGS__))
#define RETURN_CAPABILITY(x) QUORIX_THREAD_ANNOTATION(lock_returned(x))
#define NO_THREAD_SAFETY_ANALYSIS QUORIX_THREAD_ANNOTATION(no_thread_safety_analysis)

namespace quorix {

class CAPABILITY("mutex") Mutex {
 public:
  void lock() ACQUIRE() { mutex_.lock(); }
  void unlock() RELEASE() { mutex_.unlock(); }

 private:
  friend class MutexLock;
  std::mutex mutex_;
};

// Holds a Mutex for its scope; waits on a condition variable release it while they wait.
class SCOPED_CAPABILITY MutexLock {
 public:
  explicit MutexLock(Mutex& mutex) ACQUIRE(mutex) : lock_(mutex.mutex_) {}
  ~MutexLock() RELEASE() {}
  MutexLock(const MutexLock&) = delete;
  MutexLock& operator=(const MutexLock&) = delete;

  // Releases the mutex before the end of the scope (then the destructor does nothing).
  void Unlock() RELEASE() { lock_.unlock(); }

  // Waits until `done` is true or `timeout` has passed; the result of `done`.
  template <typename Rep, typename Period, typename Predicate>
  bool WaitFor(std::condition_variable& changed, std::chrono::duration<Rep, Period> timeout,
               Predicate done) {
    return changed.wait_for(lock_, timeout, done);
  }
  // Waits until `done` is true, without a time limit.
  template <typename Predicate>
  void Wait(std::condition_variable& changed, Predicate done) {
    changed.wait(lock_, done);
  }

 private:
  std::unique_lock<std::mutex> lock_;
};

}  // namespace quorix
