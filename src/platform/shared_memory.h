// Shared memory: named objects seen by every process of the machine (or of the Wine prefix), and
// objects that only the calling process sees.
#pragma once

#include <cstddef>
#include <cstdint>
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

// Creates or opens this process's own object of that name and maps it: every call with the same
// name in this process maps the same memory (zero when first made); no other process finds it,
// and it lasts no longer than the process.
bool CreateProcessSharedMemory(const std::string& name, size_t size, SharedMemory& memory);

// Unmaps and closes; leaves `memory` empty. Safe on an empty object.
void CloseSharedMemory(SharedMemory& memory);

// Removes a machine-wide name so that later opens no longer find it; objects already mapped stay
// valid. On Windows a named object ends with its last handle, so there is nothing to remove.
void RemoveSharedMemoryName(const std::string& name);

// Atomic operations on an 8-byte-aligned word of shared memory, seen at once by every process
// that maps it; each is a full barrier. The compare-exchange sets the word to `desired` only if it
// holds `expected`, and tells whether it did.
uint64_t AtomicLoad64(const void* word);
void AtomicStore64(void* word, uint64_t value);
bool AtomicCompareExchange64(void* word, uint64_t expected, uint64_t desired);

}  // namespace quorix::platform
