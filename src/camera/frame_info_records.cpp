#include "camera/frame_info_records.h"

#include <deque>
#include <new>
#include <vector>

#include "common/mutex.h"

namespace quorix {
namespace {

class FrameInfoPool {
 public:
  QuorixFrameInfo* Acquire() {
    MutexLock lock(mutex_);
    QuorixFrameInfo* record = nullptr;
    if (!free_.empty()) {
      record = free_.back();
      free_.pop_back();
    } else {
      records_.emplace_back();  // a deque keeps the addresses of earlier records
      record = &records_.back();
    }
    *record = QuorixFrameInfo{sizeof(QuorixFrameInfo), 0, 0, 0, 0, 0, nullptr};
    return record;
  }

  void Release(QuorixFrameInfo* record) {
    MutexLock lock(mutex_);
    free_.push_back(record);
  }

 private:
  Mutex mutex_;
  std::deque<QuorixFrameInfo> records_ GUARDED_BY(mutex_);
  std::vector<QuorixFrameInfo*> free_ GUARDED_BY(mutex_);
};

// Never destroyed: messages may be read while the process unloads.
FrameInfoPool& Pool() {
  static FrameInfoPool* pool = new FrameInfoPool;
  return *pool;
}

}  // namespace

QuorixFrameInfo* AcquireFrameInfoRecord() {
  try {
    return Pool().Acquire();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void ReleaseFrameInfoRecord(QuorixFrameInfo* record) {
  if (record == nullptr) return;
  try {
    Pool().Release(record);
  } catch (const std::bad_alloc&) {
    // The record stays allocated and unused: harmless.
  }
}

}  // namespace quorix
