// The running process and this library's own module.
#pragma once

#include <cstdint>
#include <string>

namespace quorix::platform {

// A value that names the calling process while it runs: the process module handle on Windows,
// the process id on Linux.
uint64_t ProcessModuleHandle();

// False only when the process named by ProcessModuleHandle's value has certainly ended. On Windows
// a module handle names no process (the shared section ends with its last process anyway), so
// this is always true there.
bool ProcessIsRunning(uint64_t process_module);

// Full path of the file this library was loaded from; empty if it cannot be told.
std::string LibraryFilePath();

}  // namespace quorix::platform
