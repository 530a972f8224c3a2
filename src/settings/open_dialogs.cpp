#include "settings/open_dialogs.h"

#include <algorithm>

namespace quorix {

void OpenDialogs::Add(DialogRefreshTarget* dialog) {
  std::lock_guard lock(mutex_);
  dialogs_.push_back(dialog);
}

void OpenDialogs::Remove(DialogRefreshTarget* dialog) {
  std::lock_guard lock(mutex_);
  dialogs_.erase(std::remove(dialogs_.begin(), dialogs_.end(), dialog), dialogs_.end());
}

void OpenDialogs::RefreshAll() noexcept {
  std::lock_guard lock(mutex_);
  for (DialogRefreshTarget* dialog : dialogs_) dialog->RequestRefresh();
}

}  // namespace quorix
