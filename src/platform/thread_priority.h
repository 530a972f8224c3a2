// Scheduling priority of the calling thread.
#pragma once

namespace quorix::platform {

// Raises the calling thread to the highest normal priority (frame transfer must not wait behind
// the application). Best effort: where that needs privileges it does nothing.
void RaiseCurrentThreadPriority();

}  // namespace quorix::platform
