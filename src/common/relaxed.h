// A 32-bit setting written by one thread and read by another without a lock. Relaxed atomics keep
// that free of data races at the cost of a plain load or store; a change is seen by the next
// frame, which is all the settings promise.
#pragma once

#include <atomic>
#include <cstdint>

namespace quorix {

template <typename T>
class Relaxed {
 public:
  constexpr Relaxed(T value = T{}) noexcept : value_(value) {}  // NOLINT: implicit by design
  Relaxed(const Relaxed& other) noexcept : value_(other.load()) {}
  Relaxed& operator=(const Relaxed& other) noexcept {
    store(other.load());
    return *this;
  }
  Relaxed& operator=(T value) noexcept {
    store(value);
    return *this;
  }
  operator T() const noexcept { return load(); }  // NOLINT: reads like the plain field it replaces

  T load() const noexcept { return value_.load(std::memory_order_relaxed); }
  void store(T value) noexcept { value_.store(value, std::memory_order_relaxed); }

 private:
  std::atomic<T> value_;
};

using RelaxedInt = Relaxed<int32_t>;

}  // namespace quorix
