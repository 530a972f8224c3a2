/*
 * Keeps raw pointers to the open dialogs under one mutex. Remove erases every copy and waits for a
 * running RefreshAll, which calls each dialog while it holds the lock.
 */
#include "settings/open_dialogs.h"

#include <algorithm>

namespace quorix {

void OpenDialogs::Add(DialogRefreshTarget* dialog) {
  MutexLock lock(mutex_);
  dialogs_.push_back(dialog);
}

void OpenDialogs::Remove(DialogRefreshTarget* dialog) {
  MutexLock lock(mutex_);
  dialogs_.erase(std::remove(dialogs_.begin(), dialogs_.end(), dialog), dialogs_.end());
}

void OpenDialogs::RefreshAll() noexcept {
  MutexLock lock(mutex_);
  for (DialogRefreshTarget* dialog : dialogs_) dialog->RequestRefresh();
}

}  // namespace quorix
