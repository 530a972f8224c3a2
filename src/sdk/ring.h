// Circular doubly linked ring of registry entries. A successful Find leaves the entry it found at
// the head, so repeated calls with one handle find it at the first comparison. The registry lock
// guards the ring: every operation requires it. It is taken before any camera's locks (a lookup
// finishes before the camera is called) and nothing else is taken inside it.
#pragma once

#include <cstdint>

#include "common/mutex.h"

namespace quorix {

template <typename Entry>
class CTRing {
 public:
  struct Node {
    Entry value;
    Node* previous = nullptr;
    Node* next = nullptr;
  };

  CTRing() = default;
  CTRing(const CTRing&) = delete;
  CTRing& operator=(const CTRing&) = delete;
  ~CTRing() {
    MutexLock lock(lock_);
    RemoveAll();
  }

  // Adds a copy of `value` just before the old head; it becomes the head.
  void Insert(const Entry& value) REQUIRES(lock_) {
    auto* node = new Node{value};
    if (head_ == nullptr) {
      node->previous = node->next = node;
      count_ = 1;
    } else {
      ++count_;
      node->previous = head_->previous;
      node->next = head_;
      head_->previous->next = node;
      head_->previous = node;
    }
    head_ = node;
  }

  // Rotates the head onto the entry with `handle`; a miss leaves the former last entry at the
  // head.
  bool Find(uint32_t handle) REQUIRES(lock_) {
    if (head_ == nullptr) return false;
    const uint32_t stop = head_->previous->value.handle;
    for (;;) {
      if (head_->value.handle == handle) return true;
      if (head_->value.handle == stop) return false;
      head_ = head_->next;
    }
  }

  bool RemoveHead() REQUIRES(lock_) {
    if (head_ == nullptr) return false;
    Node* old = head_;
    if (old->next == old) {
      head_ = nullptr;
      count_ = 0;
    } else {
      --count_;
      old->previous->next = old->next;
      old->next->previous = old->previous;
      head_ = old->next;
    }
    delete old;
    return true;
  }

  void RemoveAll() REQUIRES(lock_) {
    while (RemoveHead()) {
    }
  }

  bool Remove(uint32_t handle) REQUIRES(lock_) { return Find(handle) && RemoveHead(); }

  Node* head() const REQUIRES(lock_) { return head_; }
  int32_t count() const REQUIRES(lock_) { return count_; }

  // The registry lock, for callers that work on the ring itself.
  Mutex& registry_lock() RETURN_CAPABILITY(lock_) { return lock_; }

 protected:
  Mutex lock_;  // the registry lock

 private:
  Node* head_ GUARDED_BY(lock_) = nullptr;
  int32_t count_ GUARDED_BY(lock_) = 0;
};

}  // namespace quorix
