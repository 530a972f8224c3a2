// The camera's kernel-mode driver: device files opened by path and driven with control requests.
#pragma once

#include <cstdint>

namespace quorix::platform {

// An open device file; 0 is "none".
using DriverHandle = uintptr_t;

// Opens the device file for writing, shared for writing, existing files only. 0 when it would
// not open (no such device, or in use elsewhere).
DriverHandle OpenDriverDevice(const char* path);

// One control request: `code` with `input` bytes in and `output` as the transfer buffer. True
// when the driver completed it; *transferred is the byte count the driver reported.
bool DriverControl(DriverHandle handle, uint32_t code, const void* input, uint32_t input_size,
                   void* output, uint32_t output_size, uint32_t* transferred);

// Ends every request in flight on `handle` (from any thread); they complete as failed.
void CancelDriverRequests(DriverHandle handle);

// Closes a handle from OpenDriverDevice; 0 is ignored.
void CloseDriverDevice(DriverHandle handle);

}  // namespace quorix::platform
