// A mutex that clang's thread-safety analysis understands: fields say which lock guards them
// (GUARDED_BY), functions what they must hold (REQUIRES) or must not (EXCLUDES), and mutexes that
// nest say their order (ACQUIRED_BEFORE / ACQUIRED_AFTER). The tsan preset builds with clang and
// -Wthread-safety, so the compiler checks them; other compilers see plain std::mutex code.
// The lock order across the library is written down in docs/design/layers.md.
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
#define TRY_ACQUIRE(...) QUORIX_THREAD_ANNOTATION(try_acquire_capability(__VA_ARGS__))
#define ASSERT_CAPABILITY(x) QUORIX_THREAD_ANNOTATION(assert_capability(x))
#define RETURN_CAPABILITY(x) QUORIX_THREAD_ANNOTATION(lock_returned(x))
// Lock order between mutexes that are held together: this one is taken before (after) those.
// Clang checks the order only with -Wthread-safety-beta; the names still document it.
#define ACQUIRED_BEFORE(...) QUORIX_THREAD_ANNOTATION(acquired_before(__VA_ARGS__))
#define ACQUIRED_AFTER(...) QUORIX_THREAD_ANNOTATION(acquired_after(__VA_ARGS__))
// For the rare function whose locking the analysis cannot follow; say why beside it.
#define NO_THREAD_SAFETY_ANALYSIS QUORIX_THREAD_ANNOTATION(no_thread_safety_analysis)

namespace quorix {

class CAPABILITY("mutex") Mutex {
 public:
  void lock() ACQUIRE() { mutex_.lock(); }
  void unlock() RELEASE() { mutex_.unlock(); }
  bool try_lock() TRY_ACQUIRE(true) { return mutex_.try_lock(); }

  // Tells the analysis that the caller holds this mutex where it cannot see it (a callback run
  // under the lock); checks nothing at run time.
  void AssertHeld() const ASSERT_CAPABILITY(this) {}

 private:
  friend class MutexLock;
  std::mutex mutex_;
};

// Lets a held Mutex go for its scope, for work that must run without it (a callback, a slow call),
// and takes it again at the end: `{ MutexUnlock unlocked(mutex_); task(); }`.
class SCOPED_CAPABILITY MutexUnlock {
 public:
  explicit MutexUnlock(Mutex& mutex) RELEASE(mutex) : mutex_(mutex) { mutex_.unlock(); }
  ~MutexUnlock() RELEASE() { mutex_.lock(); }
  MutexUnlock(const MutexUnlock&) = delete;
  MutexUnlock& operator=(const MutexUnlock&) = delete;

 private:
  Mutex& mutex_;
};

// The condition variable that MutexLock waits on.
using ConditionVariable = std::condition_variable;

// Holds a Mutex for its scope; waits on a condition variable release it while they wait. Predicates
// that read guarded fields say so: `[this]() REQUIRES(mutex_) { return ready_; }`.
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
  bool WaitFor(ConditionVariable& changed, std::chrono::duration<Rep, Period> timeout,
               Predicate done) {
    return changed.wait_for(lock_, timeout, done);
  }
  // Waits until `done` is true or the clock reaches `deadline`; the result of `done`.
  template <typename Clock, typename Duration, typename Predicate>
  bool WaitUntil(ConditionVariable& changed, std::chrono::time_point<Clock, Duration> deadline,
                 Predicate done) {
    return changed.wait_until(lock_, deadline, done);
  }
  // Waits until `done` is true, without a time limit.
  template <typename Predicate>
  void Wait(ConditionVariable& changed, Predicate done) {
    changed.wait(lock_, done);
  }
  // Waits once for a notification or `timeout`, whichever comes first (callers loop on their own
  // condition); true on a timeout.
  template <typename Rep, typename Period>
  bool WaitOnceFor(ConditionVariable& changed, std::chrono::duration<Rep, Period> timeout) {
    return changed.wait_for(lock_, timeout) == std::cv_status::timeout;
  }

 private:
  std::unique_lock<std::mutex> lock_;
};

}  // namespace quorix
