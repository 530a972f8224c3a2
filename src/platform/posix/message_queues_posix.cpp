#include <chrono>
#include <deque>
#include <memory>
#include <unordered_map>

#include "common/mutex.h"
#include "platform/posix/message_queues.h"
#include "platform/window_messages.h"

namespace quorix::platform {
namespace {

// As a Windows thread's message queue, a queue holds at most this many posted messages; further
// posts are refused, so a queue nobody reads cannot grow without end.
constexpr size_t kMaxPostedMessages = 10000;

class MessageQueue {
 public:
  bool Push(const QuorixMessage& message) {
    {
      MutexLock lock(mutex_);
      if (messages_.size() >= kMaxPostedMessages) return false;
      messages_.push_back(message);
    }
    ready_.notify_one();
    return true;
  }

  bool Take(QuorixMessage& message, int32_t timeout_ms) {
    MutexLock lock(mutex_);
    const auto timeout = std::chrono::milliseconds(timeout_ms < 0 ? 0 : timeout_ms);
    if (!lock.WaitFor(ready_, timeout, [this]() REQUIRES(mutex_) { return !messages_.empty(); })) {
      return false;
    }
    message = messages_.front();
    messages_.pop_front();
    return true;
  }

 private:
  Mutex mutex_;  // a leaf, as is the table's
  ConditionVariable ready_;
  std::deque<QuorixMessage> messages_ GUARDED_BY(mutex_);
};

// Windows live until destroyed; a reader keeps its queue alive while it waits.
class QueueTable {
 public:
  QuorixWindow Create() {
    MutexLock lock(mutex_);
    // Ids are never reused, so a stale window cannot reach a newer queue.
    auto* window = reinterpret_cast<QuorixWindow>(static_cast<uintptr_t>(next_id_));
    next_id_ += 16;
    queues_.emplace(window, std::make_shared<MessageQueue>());
    return window;
  }

  void Destroy(QuorixWindow window) {
    MutexLock lock(mutex_);
    queues_.erase(window);
  }

  std::shared_ptr<MessageQueue> Find(QuorixWindow window) {
    MutexLock lock(mutex_);
    const auto it = queues_.find(window);
    return it == queues_.end() ? nullptr : it->second;
  }

 private:
  Mutex mutex_;
  uintptr_t next_id_ GUARDED_BY(mutex_) = 0x10000;
  std::unordered_map<QuorixWindow, std::shared_ptr<MessageQueue>> queues_ GUARDED_BY(mutex_);
};

QueueTable& Queues() {
  static QueueTable table;
  return table;
}

std::shared_ptr<MessageQueue> ThreadQueue() {
  thread_local const auto queue = std::make_shared<MessageQueue>();
  return queue;
}

std::shared_ptr<MessageQueue> QueueOf(QuorixWindow window) {
  return window == nullptr ? ThreadQueue() : Queues().Find(window);
}

}  // namespace

QuorixWindow CreateMessageQueue() {
  return Queues().Create();
}

void DestroyMessageQueue(QuorixWindow window) {
  Queues().Destroy(window);
}

bool TakeMessage(QuorixWindow window, QuorixMessage& message, int32_t timeout_ms) {
  const auto queue = QueueOf(window);
  return queue != nullptr && queue->Take(message, timeout_ms);
}

bool PostWindowMessage(QuorixWindow window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
  const auto queue = QueueOf(window);
  if (queue == nullptr) return false;
  return queue->Push(QuorixMessage{window, message, wparam, lparam});
}

}  // namespace quorix::platform
