/*
 * Answers questions about the running process and about the library's own file on Windows.
 */
#include <windows.h>

#include "platform/module.h"

namespace quorix::platform {

uint64_t ProcessModuleHandle() {
  return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(GetModuleHandleA(nullptr)));
}

bool ProcessIsRunning(uint64_t) {
  return true;
}

std::string LibraryFilePath() {
  HMODULE self = nullptr;
  // Looks up the module that holds this function's code, which is the library and not the host
  // program, without taking a reference that would need freeing.
  if (!GetModuleHandleExA(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          reinterpret_cast<LPCSTR>(&LibraryFilePath), &self)) {
    return {};
  }
  char path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameA(self, path, MAX_PATH);
  return std::string(path, length);
}

}  // namespace quorix::platform
