// The driver channel of CQRXSdkLib: device files, pipe transfers, enumeration and EEPROM access.
#include <cstdio>
#include <cstring>

#include "device/qrx_sdk_lib.h"

namespace quorix {
namespace {

// Instance i is named by the character at position i; the table has N before M.
constexpr char kInstanceSuffixes[] = "0123456789ABCDEFGHIJKLNMOPQRSTUVWXYZ";

// Pauses of the EEPROM protocol, milliseconds.
constexpr uint32_t kEepromReadPauseMs = 6;
constexpr uint32_t kEepromWritePauseMs = 10;

}  // namespace

// Only a reference is kept, so the port must outlive this object.
CQRXSdkLib::CQRXSdkLib(DevicePort& port) : port_(port) {}

// The transfer is stopped before the capture handle is closed.
CQRXSdkLib::~CQRXSdkLib() {
  StopTransfer();
  CloseCaptureHandle();
}

void CQRXSdkLib::SetBaseName(const char* name) {
  // snprintf truncates to 12 characters plus the terminator; "QrixM41TQPLD" is exactly 12.
  std::snprintf(base_name_, sizeof base_name_, "%s", name);
}

int32_t CQRXSdkLib::SetVariant(int32_t code) {
  // For example, 2 is kept, while 3 or -1 becomes 1.
  variant_ = (code >= 0 && code < 3) ? code : 1;
  return 1;
}

int32_t CQRXSdkLib::SetWideMode(int32_t flag) {
  wide_pixels_ = flag;
  // The command's result is ignored: the method returns 1 whether or not the block reached the
  // device.
  SendCommand(WordModeBlock(flag != 0));
  return 1;
}

DevicePort::Handle CQRXSdkLib::OpenDevice(const char* path) {
  return port_.Open(path);
}

int32_t CQRXSdkLib::CloseDevice(DevicePort::Handle& handle) {
  // A zero handle counts as not open: the port is not called and 0 is returned.
  if (handle == 0) return 0;
  port_.Close(handle);
  handle = 0;
  return 1;
}

int32_t CQRXSdkLib::PipeTransfer(DevicePort::Handle handle, uint32_t pipe, uint32_t length,
                                 void* buffer, uint32_t* transferred, bool write_code,
                                 bool alternate) {
  // Buffer is checked before handle, so a call with both null gives -2.
  if (buffer == nullptr) return -2;
  if (handle == 0) return -3;
  uint32_t code = write_code ? kRequestWrite : kRequestRead;
  // When alternate is set, it overrides the plain codes for either direction.
  if (alternate) code = write_code ? kRequestWriteAlternate : kRequestReadAlternate;
  const auto pipe_bytes = PipeNumberBytes(pipe);
  uint32_t count = 0;
  // The pipe number goes in as the request's input bytes; buffer and length are the data area for
  // either direction, and count receives the bytes the driver moved.
  const bool ok =
      port_.Control(handle, code, pipe_bytes.data(), sizeof pipe_bytes, buffer, length, &count);
  // The count is reported even when the call failed.
  if (transferred != nullptr) *transferred = count;
  return ok ? 0 : -1;
}

int32_t CQRXSdkLib::WholePipeTransfer(DevicePort::Handle handle, uint32_t pipe, uint32_t length,
                                      void* buffer, bool write_code) {
  uint32_t count = 0;
  const int32_t result = PipeTransfer(handle, pipe, length, buffer, &count, write_code);
  // Any other failure, including a null buffer (-2), becomes 12. So does a short transfer, for
  // example 500 bytes moved of 512 asked.
  if (result == -3) return kDeviceNoHandle;
  return (result == 0 && count == length) ? kDeviceOk : kDeviceRequestFailed;
}

int32_t CQRXSdkLib::WritePipe(DevicePort::Handle handle, uint32_t pipe, uint32_t length,
                              void* buffer) {
  return WholePipeTransfer(handle, pipe, length, buffer, true);
}

int32_t CQRXSdkLib::ReadPipe(DevicePort::Handle handle, uint32_t pipe, uint32_t length,
                             void* buffer) {
  return WholePipeTransfer(handle, pipe, length, buffer, false);
}

bool CQRXSdkLib::SendCommand(const CommandBlock& block) {
  DevicePort::Handle handle = OpenSelectedDevice();
  // The block is copied because WritePipe takes a non-const buffer.
  CommandBlock copy = block;
  // If the open failed, WritePipe returns 10 and CloseDevice does nothing, so the result is false.
  const int32_t result = WritePipe(handle, kPipeCommand, kBlockSize, copy.bytes.data());
  CloseDevice(handle);
  return result == kDeviceOk;
}

bool CQRXSdkLib::SendAndReadReply(const CommandBlock& request, uint32_t pause_ms, uint8_t& value) {
  DevicePort::Handle handle = OpenSelectedDevice();
  if (handle == 0) return false;
  CommandBlock block = request;
  WritePipe(handle, kPipeCommand, kBlockSize, block.bytes.data());
  if (pause_ms != 0) port_.Pause(pause_ms);
  // The first reply is the echo of the request; only the second holds the value.
  ReadPipe(handle, kPipeReply, kBlockSize, block.bytes.data());  // drains the echo
  const int32_t result = ReadPipe(handle, kPipeReply, kBlockSize, block.bytes.data());
  if (pause_ms != 0) port_.Pause(pause_ms);
  CloseDevice(handle);
  // value is taken from byte 0 whatever the result, so callers must check the return before using
  // it.
  value = block.bytes[0];
  return result == kDeviceOk;
}

DevicePort::Handle CQRXSdkLib::OpenSelectedDevice() {
  // The temporary string lives until the end of this full expression, which covers the open.
  return OpenDevice(SelectedDevicePath().c_str());
}

std::string CQRXSdkLib::SelectedDevicePath() const {
  MutexLock lock(selection_mutex_);
  return device_path_;
}

void CQRXSdkLib::FormatDevicePath(int32_t index, char (&path)[128]) const {
  // index is not range-checked here; both callers keep it within 0 to kMaxDevices - 1.
  const char suffix[2] = {kInstanceSuffixes[index], '\0'};
  // For example, base name "QrixM41TQPLD" and index 10 give \\.\QrixM41TQPLD-A.
  std::snprintf(path, sizeof path, "\\\\.\\%s-%s", base_name_, suffix);
}

// Each probe opens and closes at once; a camera that refuses the open counts as absent. The
// selected index is kept: it names the device the path, the settings key and the shared-section
// slot all refer to.
void CQRXSdkLib::EnumerateDevices() {
  // One open attempt is made for each of the 32 possible instances, whether or not earlier ones
  // were found.
  for (int32_t index = 0; index < kMaxDevices; ++index) {
    char path[128];
    FormatDevicePath(index, path);
    DevicePort::Handle handle = OpenDevice(path);
    present_[index] = handle != 0;
    CloseDevice(handle);
  }
}

int32_t CQRXSdkLib::IsDevicePresent(int32_t index) const {
  // An index out of range reads as absent rather than failing.
  return (index >= 0 && index < kMaxDevices && present_[index].load()) ? 1 : 0;
}

int32_t CQRXSdkLib::SelectDevice(int32_t index) {
  if (index < 0 || index >= kMaxDevices) return kDeviceIndexOutOfRange;
  MutexLock lock(selection_mutex_);
  // device_index_ is atomic and written under the lock, so GetDeviceIndex can read it without the
  // lock.
  device_index_ = index;
  FormatDevicePath(index, device_path_);
  return kDeviceOk;
}

void CQRXSdkLib::SetDriverTimeout(uint32_t ms) {
  // The new timeout is stored even when the device will not open and the driver is never told.
  driver_timeout_ms_ = ms;
  DevicePort::Handle handle = OpenSelectedDevice();
  if (handle == 0) return;
  const DriverTimeoutParameters block = DriverTimeoutBlock(ms);
  uint32_t count = 0;
  port_.Control(handle, kRequestSetTimeout, block.bytes.data(), sizeof block.bytes, nullptr, 0,
                &count);  // the driver's answer does not change what the library does
  CloseDevice(handle);
}

int32_t CQRXSdkLib::SetFrameLength() {
  // The result is ignored; the method always returns 1.
  SendCommand(FrameLengthBlock(static_cast<uint32_t>(frame_length_)));
  return 1;
}

int32_t CQRXSdkLib::ReadSrom(uint16_t address, uint8_t& value) {
  // Addresses below the ID area are refused with 0 and never sent.
  if (address < kEepromIdArea) return 0;
  return SendAndReadReply(EepromReadBlock(address), kEepromReadPauseMs, value) ? 1 : 0;
}

int32_t CQRXSdkLib::ReadSromId(int32_t index, uint8_t& value) {
  // Index 0 to 255 maps to kEepromIdArea + index.
  if (index < 0 || index > 255) return 0;
  return ReadSrom(static_cast<uint16_t>(kEepromIdArea + index), value);
}

int32_t CQRXSdkLib::WriteSromId(int32_t index, uint8_t value) {
  if (index < 0 || index > 255) return 0;
  DevicePort::Handle handle = OpenSelectedDevice();
  CommandBlock block = EepromIdWriteBlock(static_cast<uint8_t>(index), value);
  const int32_t result = WritePipe(handle, kPipeCommand, kBlockSize, block.bytes.data());
  // The pause runs only when a handle was opened, since only then could a write have started.
  if (handle != 0) port_.Pause(kEepromWritePauseMs);  // the EEPROM's write cycle
  CloseDevice(handle);
  return result == kDeviceOk ? 1 : 0;
}

// Base defaults: one byte per pixel, the base raw geometry, 3000 ms driver timeout, variant 0.
// A running transfer is stopped first: its ring is about to go.
void CQRXSdkLib::ResetDefaults() {
  StopTransfer();
  MutexLock lock(control_mutex_);
  wide_pixels_ = 0;
  FreeFrameBuffers();
  total_width_ = 1339;
  total_lines_ = 1040;
  effective_width_ = 1280;
  effective_lines_ = 1028;
  horizontal_start_ = 50;
  vertical_start_ = 10;
  // Bytes of the lines up to the window's end, rounded up to a multiple of 1024: 1339 × 1038 =
  // 1,389,882, which rounds up to 1,390,592 (1358 × 1024).
  frame_length_ = (total_width_ * (vertical_start_ + effective_lines_) + 1023) / 1024 * 1024;
  driver_timeout_ms_ = 3000;
  variant_ = 0;
  CloseCaptureHandle();
}

}  // namespace quorix
