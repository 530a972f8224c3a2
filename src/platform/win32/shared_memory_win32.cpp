/*
 * Maps named, page-file-backed shared memory for reading and writing, and offers 64-bit
 * interlocked access to words inside it. Creating first tries to open an existing object of that
 * name, so the first creator's size wins. Each mapping is viewed whole, and CloseSharedMemory
 * unmaps it, closes it and resets the record.
 */
#include <windows.h>

#include <string>

#include "platform/shared_memory.h"

namespace quorix::platform {
namespace {

void MapWhole(HANDLE mapping, SharedMemory& memory) {
  // The handle is recorded before mapping, so a failed view still leaves a handle for
  // CloseSharedMemory to close. In that case Open and Create return true with a null view.
  memory.handle = mapping;
  void* view = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0);
  if (view == nullptr) return;
  MEMORY_BASIC_INFORMATION info{};
  memory.view = view;
  // The size is that of the region, rounded up to whole pages: a 100-byte object reports 4096 on 4
  // KiB pages.
  memory.size = VirtualQuery(view, &info, sizeof info) != 0 ? info.RegionSize : 0;
}

}  // namespace

bool OpenSharedMemory(const std::string& name, SharedMemory& memory) {
  HANDLE mapping = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, name.c_str());
  if (mapping == nullptr) return false;
  MapWhole(mapping, memory);
  return true;
}

bool CreateSharedMemory(const std::string& name, size_t size, SharedMemory& memory) {
  if (OpenSharedMemory(name, memory)) return true;
  // The 64-bit size is passed as its high and low 32-bit halves.
  HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE,
                                      static_cast<DWORD>(static_cast<uint64_t>(size) >> 32),
                                      static_cast<DWORD>(size & 0xFFFFFFFFu), name.c_str());
  if (mapping == nullptr) return false;
  MapWhole(mapping, memory);
  return true;
}

bool CreateProcessSharedMemory(const std::string& name, size_t size, SharedMemory& memory) {
  // Named after the process: one object per process that ends with its last handle. Processes
  // do not look for it, and its name cannot meet another process's.
  return CreateSharedMemory(name + ".process" + std::to_string(GetCurrentProcessId()), size,
                            memory);
}

void RemoveSharedMemoryName(const std::string&) {}

uint64_t AtomicLoad64(const void* word) {
  // A compare-exchange that never changes the word: an interlocked read.
  return static_cast<uint64_t>(
      InterlockedCompareExchange64(static_cast<LONG64 volatile*>(const_cast<void*>(word)), 0, 0));
}

void AtomicStore64(void* word, uint64_t value) {
  InterlockedExchange64(static_cast<LONG64 volatile*>(word), static_cast<LONG64>(value));
}

bool AtomicCompareExchange64(void* word, uint64_t expected, uint64_t desired) {
  // True when the word held expected, that is, when the swap happened.
  return InterlockedCompareExchange64(
             static_cast<LONG64 volatile*>(word), static_cast<LONG64>(desired),
             static_cast<LONG64>(expected)) == static_cast<LONG64>(expected);
}

void CloseSharedMemory(SharedMemory& memory) {
  if (memory.view != nullptr) UnmapViewOfFile(memory.view);
  if (memory.handle != nullptr) CloseHandle(static_cast<HANDLE>(memory.handle));
  // Resetting the record makes a second close do nothing.
  memory = SharedMemory{};
}

}  // namespace quorix::platform
