#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <unordered_map>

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
      std::lock_guard lock(mutex_);
      if (messages_.size() >= kMaxPostedMessages) return false;
      messages_.push_back(message);
    }
    ready_.notify_one();
    return true;
  }

  bool Take(QuorixMessage& message, int32_t timeout_ms) {
    std::unique_lock lock(mutex_);
    const auto timeout = std::chrono::milliseconds(timeout_ms < 0 ? 0 : timeout_ms);
    if (!ready_.wait_for(lock, timeout, [this] { return !messages_.empty(); })) return false;
    message = messages_.front();
    messages_.pop_front();
    return true;
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<QuorixMessage> messages_;
};

// Windows live until destroyed; a reader keeps its queue alive while it waits.
class QueueTable {
 public:
  QuorixWindow Create() {
    std::lock_guard lock(mutex_);
    // Ids are never reused, so a stale window cannot reach a newer queue.
    auto* window = reinterpret_cast<QuorixWindow>(static_cast<uintptr_t>(next_id_));
    next_id_ += 16;
    queues_.emplace(window, std::make_shared<MessageQueue>());
    return window;
  }

  void Destroy(QuorixWindow window) {
    std::lock_guard lock(mutex_);
    queues_.erase(window);
  }

  std::shared_ptr<MessageQueue> Find(QuorixWindow window) {
    std::lock_guard lock(mutex_);
    const auto it = queues_.find(window);
    return it == queues_.end() ? nullptr : it->second;
  }

 private:
  std::mutex mutex_;
  uintptr_t next_id_ = 0x10000;
  std::unordered_map<QuorixWindow, std::shared_ptr<MessageQueue>> queues_;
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
