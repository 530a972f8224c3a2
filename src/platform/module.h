// The running process and this library's own module.
#pragma once

#include <cstdint>
#include <string>

namespace quorix::platform {

// A value that names the calling process while it runs: the process module handle on Windows,
// the process id on Linux.
uint64_t ProcessModuleHandle();

// Full path of the file this library was loaded from; empty if it cannot be told.
std::string LibraryFilePath();

}  // namespace quorix::platform
