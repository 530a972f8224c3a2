// A file written in full beside its target and put in its place only when complete: the
// temporary lives in the target's folder (so the final rename stays on one file system) and is
// removed on every path that does not commit. A save that fails (full disk, a codec error, no
// memory) leaves the target as it was. When it replaces an existing file the temporary is flushed
// to the disk before the rename, so that a power cut cannot trade the old picture for an empty
// one; a new name has no old picture to lose and skips that flush, which costs as much as the
// whole write of an uncompressed frame. A symbolic
// link is followed to its file. Something that is not a regular file (a device, a pipe) cannot
// be replaced by renaming: it is opened first without waiting (a FIFO that nobody reads is
// refused at once), the file is made beside it as usual, and the commit copies it in, in order
// (so formats that seek, as TIFF does, reach a pipe too). Where nothing can be made beside it,
// the writer writes it directly.
#pragma once

#include <string>

#include "platform/files.h"

namespace quorix {

class FileReplacement {
 public:
  // Creates an empty temporary next to `target`; check with is_ready().
  explicit FileReplacement(const char* target);
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;
  ~FileReplacement();

  bool is_ready() const { return !temporary_.empty(); }
  // Where the writer puts the new content.
  const char* temporary_path() const { return temporary_.c_str(); }
  // Flushes the temporary when it replaces a file, and renames it over the target. False (and the
  // temporary removed) when either fails.
  bool Commit();

 private:
  bool MakeTemporary();
  bool CopyIntoTarget();

  std::string target_;
  std::string temporary_;  // empty once committed or removed
  bool direct_ = false;    // the writer writes the target itself
  bool replaces_ = false;  // an existing file is replaced
  // A target that is not a regular file, held open from the start: its reader, if it is a FIFO,
  // sees no end of the data before the commit.
  platform::WritableFile special_target_;
};

}  // namespace quorix
