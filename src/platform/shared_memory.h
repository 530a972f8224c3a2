// Named shared memory seen by every process of the machine (or of the Wine prefix).
#pragma once

#include <cstddef>
#include <string>

namespace quorix::platform {

struct SharedMemory {
  void* handle = nullptr;  // backend's handle of the named object
  void* view = nullptr;    // mapped address, null when not mapped
  size_t size = 0;         // mapped bytes
};

// Opens an existing named object and maps all of it. False when no such object exists; true with
// a null view when it exists but could not be mapped.
bool OpenSharedMemory(const std::string& name, SharedMemory& memory);

// Creates the named object with `size` bytes (new objects read as zero) and maps it.
bool CreateSharedMemory(const std::string& name, size_t size, SharedMemory& memory);

// Unmaps and closes; leaves `memory` empty. Safe on an empty object.
void CloseSharedMemory(SharedMemory& memory);

}  // namespace quorix::platform
