// Frame information records that outlive their camera objects. The application reads a record
// through the address in a frame message, possibly after it released the camera (messages stay
// queued); a record therefore lives as long as the process and only goes back to a pool for the
// next camera object.
#pragma once

#include "QuorixSdk.h"

namespace quorix {

// A record with size 32 and every other field 0; null only when memory ran out.
QuorixFrameInfo* AcquireFrameInfoRecord();
// Returns `record` (from AcquireFrameInfoRecord, or null) to the pool; its contents stay readable.
void ReleaseFrameInfoRecord(QuorixFrameInfo* record);

}  // namespace quorix
