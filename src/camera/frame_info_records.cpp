#include "camera/frame_info_records.h"

#include <deque>
#include <new>
#include <vector>

#include "common/mutex.h"

namespace quorix {
namespace {

struct PooledRecord {
  QuorixFrameInfo info;  // first: its address is the one the messages carry
  QuorixExtFrame extended;
};

class FrameInfoPool {
 public:
  QuorixFrameInfo* Acquire() {
    MutexLock lock(mutex_);
    PooledRecord* record = nullptr;
    if (!free_.empty()) {
      record = free_.back();
      free_.pop_back();
    } else {
      records_.emplace_back();  // a deque keeps the addresses of earlier records
      record = &records_.back();
    }
    record->info = QuorixFrameInfo{sizeof(QuorixFrameInfo), 0, 0, 0, 0, 0, nullptr};
    record->extended = QuorixExtFrame{};
    record->extended.size = sizeof(QuorixExtFrame);
    return &record->info;
  }

  void Release(QuorixFrameInfo* info) {
    MutexLock lock(mutex_);
    if (PooledRecord* record = Find(info)) free_.push_back(record);
  }

  void SetExtended(const QuorixFrameInfo* info, const QuorixExtFrame& extended) {
    MutexLock lock(mutex_);
    if (PooledRecord* record = Find(info)) record->extended = extended;
  }

  bool GetExtended(const QuorixFrameInfo* info, QuorixExtFrame& extended) {
    MutexLock lock(mutex_);
    PooledRecord* record = Find(info);
    if (record == nullptr) return false;
    extended = record->extended;
    return true;
  }

 private:
  // Any address an application passes is compared, never dereferenced, until it is found. The
  // pool holds one record for each camera object alive at once, so a scan is short.
  PooledRecord* Find(const QuorixFrameInfo* info) REQUIRES(mutex_) {
    for (PooledRecord& record : records_) {
      if (&record.info == info) return &record;
    }
    return nullptr;
  }

  Mutex mutex_;
  std::deque<PooledRecord> records_ GUARDED_BY(mutex_);
  std::vector<PooledRecord*> free_ GUARDED_BY(mutex_);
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

void SetExtendedFrameRecord(const QuorixFrameInfo* record, const QuorixExtFrame& extended) {
  if (record != nullptr) Pool().SetExtended(record, extended);
}

bool GetExtendedFrameRecord(const QuorixFrameInfo* record, QuorixExtFrame& extended) {
  return record != nullptr && Pool().GetExtended(record, extended);
}

}  // namespace quorix
