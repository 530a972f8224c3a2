/*
 * Writes a file's new content beside its target and puts it in place on Commit. The constructor
 * picks a route by what the target resolves to: a temporary renamed over it, a temporary copied
 * into a target held open from the start, or, when no temporary can be made, the target written
 * directly. Commit and the destructor remove any temporary left.
 */
#include "output/file_replacement.h"

#include <atomic>
#include <chrono>
#include <cstdio>

#include "platform/files.h"

namespace quorix {
namespace {

constexpr int kNameAttempts = 16;
// Far above the largest image file (a full 64-bit frame is about 11 MB).
constexpr size_t kLargestCopiedFile = size_t{1} << 30;

// A name no other save in this or another process is using: the exclusive create decides, the
// counter and the clock only make a clash unlikely.
std::string TemporaryNameFor(const std::string& target, int attempt) {
  static std::atomic<uint32_t> counter{0};
  const auto ticks =
      static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  // Folds the clock into 32 bits and adds the process-wide counter and the attempt, so retries
  // within one clock tick still get new names.
  const uint32_t mixed = static_cast<uint32_t>(ticks ^ (ticks >> 32)) * 2654435761u +
                         counter.fetch_add(1, std::memory_order_relaxed) +
                         static_cast<uint32_t>(attempt);
  char suffix[24];
  std::snprintf(suffix, sizeof suffix, ".%08x.tmp", static_cast<unsigned>(mixed));
  return target + suffix;
}

}  // namespace

FileReplacement::FileReplacement(const char* target) {
  if (target == nullptr || target[0] == '\0') return;
  platform::ReplaceTarget resolved = platform::ResolveReplaceTarget(target);
  target_ = std::move(resolved.path);
  replaces_ = resolved.kind == platform::FileKind::kRegular;
  if (resolved.kind != platform::FileKind::kOther) {
    MakeTemporary();
    return;
  }
  if (!special_target_.Open(target_.c_str(), platform::FileCreation::kTruncate)) return;
  if (!MakeTemporary()) {
    // The temporary is the target itself, so direct_ keeps the destructor from removing it.
    direct_ = true;
    temporary_ = target_;
  }
}

bool FileReplacement::MakeTemporary() {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string name = TemporaryNameFor(target_, attempt);
    platform::WritableFile file;
    // kNew fails when the name exists, so each attempt is an exclusive claim; a file that will not
    // close ends the search without trying more names.
    if (file.Open(name.c_str(), platform::FileCreation::kNew)) {
      if (file.Close()) {
        temporary_ = std::move(name);
        return true;
      }
      platform::RemoveFile(name.c_str());
      return false;
    }
  }
  return false;
}

FileReplacement::~FileReplacement() {
  if (!direct_ && !temporary_.empty()) platform::RemoveFile(temporary_.c_str());
}

bool FileReplacement::CopyIntoTarget() {
  const auto content = platform::ReadRegularFile(temporary_.c_str(), kLargestCopiedFile);
  return content && special_target_.Write(content->data(), content->size()) &&
         special_target_.Close();
}

bool FileReplacement::Commit() {
  if (temporary_.empty()) return false;
  if (direct_) {
    temporary_.clear();
    return special_target_.Close();
  }
  if (special_target_.is_open()) {
    const bool copied = CopyIntoTarget();
    platform::RemoveFile(temporary_.c_str());
    temporary_.clear();
    return copied;
  }
  // Only an existing regular file is flushed before the rename: a new name has no old picture to
  // lose.
  const bool done = (!replaces_ || platform::FlushFileToDisk(temporary_.c_str())) &&
                    platform::RenameOver(temporary_.c_str(), target_.c_str());
  if (!done) platform::RemoveFile(temporary_.c_str());
  temporary_.clear();
  return done;
}

}  // namespace quorix
