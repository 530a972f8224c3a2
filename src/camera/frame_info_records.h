// Frame information records that outlive their camera objects. The application reads a record
// through the address in a frame message, possibly after it released the camera (messages stay
// queued); a record therefore lives as long as the process and only goes back to a pool for the
// next camera object. Beside each classic record the pool keeps the extended record of the same
// frame, which an application reaches through the classic record's address.
#pragma once

#include "QuorixExt.h"
#include "QuorixSdk.h"

namespace quorix {

// A record with size 32 and every other field 0; null only when memory ran out.
QuorixFrameInfo* AcquireFrameInfoRecord();
// Returns `record` (from AcquireFrameInfoRecord, or null) to the pool; its contents stay readable.
void ReleaseFrameInfoRecord(QuorixFrameInfo* record);

// Stores the extended record of the frame `record` now announces (a copy, under the pool's lock).
void SetExtendedFrameRecord(const QuorixFrameInfo* record, const QuorixExtFrame& extended);
// Copies the extended record kept beside `record`; false when `record` is not from the pool.
bool GetExtendedFrameRecord(const QuorixFrameInfo* record, QuorixExtFrame& extended);

}  // namespace quorix
