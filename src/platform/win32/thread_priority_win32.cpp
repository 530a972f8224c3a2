/*
 * Raises only the calling thread to the highest normal priority, and any failure is ignored.
 */
#include <windows.h>

#include "platform/thread_priority.h"

namespace quorix::platform {

void RaiseCurrentThreadPriority() {
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST);
}

}  // namespace quorix::platform
