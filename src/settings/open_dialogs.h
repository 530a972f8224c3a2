// The property dialogs open on one camera, as the capture thread sees them: after each converted
// frame it asks every open dialog to show the values that the automatic controls changed. The
// request never waits for the dialog's thread (that thread may be stopping capture and waiting
// for the capture thread): a dialog answers it later, from its own message loop.
#pragma once

#include <vector>

#include "common/mutex.h"

namespace quorix {

class DialogRefreshTarget {
 public:
  // Must return at once; called with the open-dialog list locked.
  virtual void RequestRefresh() noexcept = 0;

 protected:
  ~DialogRefreshTarget() = default;
};

class OpenDialogs {
 public:
  void Add(DialogRefreshTarget* dialog);
  // Once this returns the capture thread no longer reaches `dialog`.
  void Remove(DialogRefreshTarget* dialog);
  // From the capture thread. The list's lock is a leaf: nothing else is locked under it.
  void RefreshAll() noexcept;

 private:
  Mutex mutex_;
  std::vector<DialogRefreshTarget*> dialogs_ GUARDED_BY(mutex_);
};

// Keeps a dialog in the list for its lifetime.
class OpenDialogEntry {
 public:
  OpenDialogEntry(OpenDialogs& list, DialogRefreshTarget* dialog) : list_(list), dialog_(dialog) {
    list_.Add(dialog_);
  }
  ~OpenDialogEntry() { list_.Remove(dialog_); }
  OpenDialogEntry(const OpenDialogEntry&) = delete;
  OpenDialogEntry& operator=(const OpenDialogEntry&) = delete;

 private:
  OpenDialogs& list_;
  DialogRefreshTarget* dialog_;
};

}  // namespace quorix
