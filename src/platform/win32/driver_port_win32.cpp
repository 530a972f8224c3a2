/*
 * Wraps a kernel driver device as an integer handle. OpenDriverDevice opens it write-only,
 * DriverControl sends synchronous control requests, CancelDriverRequests aborts pending ones and
 * CloseDriverDevice releases it. Throughout, 0 stands for no device.
 */
#include <windows.h>

#include "platform/driver_port.h"

namespace quorix::platform {

DriverHandle OpenDriverDevice(const char* path) {
  if (path == nullptr) return 0;
  HANDLE handle =
      CreateFileA(path, GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  // Both failure values become 0, the value that Cancel and Close skip.
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr) return 0;
  return reinterpret_cast<DriverHandle>(handle);
}

bool DriverControl(DriverHandle handle, uint32_t code, const void* input, uint32_t input_size,
                   void* output, uint32_t output_size, uint32_t* transferred) {
  DWORD count = 0;
  const BOOL ok = DeviceIoControl(reinterpret_cast<HANDLE>(handle), code, const_cast<void*>(input),
                                  input_size, output, output_size, &count, nullptr);
  // The byte count is reported even when the request fails.
  if (transferred != nullptr) *transferred = count;
  return ok != FALSE;
}

void CancelDriverRequests(DriverHandle handle) {
  if (handle != 0) CancelIoEx(reinterpret_cast<HANDLE>(handle), nullptr);
}

void CloseDriverDevice(DriverHandle handle) {
  if (handle != 0) CloseHandle(reinterpret_cast<HANDLE>(handle));
}

}  // namespace quorix::platform
