// Conversion of the wide (UTF-16) file names of the W exports into the narrow names that the
// file functions take: the thread's ANSI code page on Windows, UTF-8 on Linux.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace quorix::platform {

// The narrow form of the NUL-terminated `text`, or nothing when `text` is null, holds a character
// that the narrow encoding cannot represent (on Linux an unpaired surrogate; on Windows a
// character the code page lacks, rather than a look-alike or '?' that could name another file),
// or needs more than `capacity` bytes with its terminator.
std::optional<std::string> WideToNarrow(const char16_t* text, size_t capacity);

}  // namespace quorix::platform
