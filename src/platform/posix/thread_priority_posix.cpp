// Raising a thread above the default needs privileges on Linux; the transfer thread runs at the
// default priority there.
#include "platform/thread_priority.h"

namespace quorix::platform {

void RaiseCurrentThreadPriority() {}

}  // namespace quorix::platform
