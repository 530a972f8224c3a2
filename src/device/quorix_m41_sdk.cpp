/*
 * Drives the M41 camera on top of the CQRXSdkLib driver channel. Each controller register is
 * written, or read back, with one command block to the selected device. Sensor registers cannot be
 * read: they are sent as serial words and mirrored in shadow_, so reads and read-modify-writes use
 * the last value successfully written. sensor_lock_ pairs each sensor write with its shadow
 * update; public setters take the lock and call the Locked variants, which must be called with it
 * already held. The start-up sequence runs only while reinit_ is set, which a device switch and
 * SetClockMode do.
 */
#include "device/quorix_m41_sdk.h"

#include "device/m41_startup_sequence.h"

namespace quorix {
namespace {

// Controller registers.
constexpr uint8_t kRegLength0 = 0;  // transfer length bits 0-7; 1-3 hold the higher bytes
constexpr uint8_t kRegReset = 6;
constexpr uint8_t kRegTrigger = 11;
constexpr uint8_t kRegWordMode = 14;
constexpr uint8_t kRegPixelClock = 15;
constexpr uint8_t kPixelClockHighValue = 3;  // 40 MHz; reported to callers as mode 2

constexpr uint32_t kResetPauseMs = 40;
// This pause follows each of the four transfer-length byte writes in SetWindow.
constexpr uint32_t kLengthRegisterPauseMs = 5;

// Sensor banks: the address decides the data width and the serial word length.
struct SensorBank {
  // The value bits the bank keeps; higher bits are dropped before sending.
  uint32_t mask;
  // The word length equals the mask width plus the 10 address bits: 6 + 10 = 16, 16 + 10 = 26 and
  // 22 + 10 = 32.
  uint8_t word_bits;
};

bool SensorBankOf(int32_t address, SensorBank& bank) {
  // Valid addresses are 0 to 191, 256 to 383 and 384 to 1023; 192 to 255 and anything outside 0 to
  // 1023 return false, leaving bank unchanged.
  if (address < 0 || address > 1023 || (address >= 192 && address <= 255)) return false;
  if (address < 192) {
    bank = {0x3F, 16};
  } else if (address < 384) {
    bank = {0xFFFF, 26};
  } else {
    bank = {0x3FFFFF, 32};
  }
  return true;
}

}  // namespace

// Order: find the devices, select device 0 and initialise it, then set gain, exposure and readout
// mode.
CQuorixM41TQPLDSdk::CQuorixM41TQPLDSdk(DevicePort& port) : CQRXSdkLib(port) {
  SetBaseName("QrixM41TQPLD");
  EnumerateDevices();
  SelectDeviceAndInit(0);
  SetGain(kGainDefault);
  SetExposure(kExposureDefault);
  SetReadoutMode(0);
}

// The M41 always moves words between sensor and controller; register 14 decides whether the
// controller packs them into 1 or 2 bytes per pixel.
int32_t CQuorixM41TQPLDSdk::SetWideMode(int32_t flag) {
  wide_pixels_ = flag;
  // The base block always asks for word mode, whatever the flag; register 14 then chooses the
  // packing.
  SendCommand(WordModeBlock(true));
  WriteControllerRegister(kRegWordMode, flag != 0 ? 1 : 0);
  return 1;
}

int32_t CQuorixM41TQPLDSdk::WriteSensorRegister(int32_t address, uint32_t value) {
  MutexLock sensor(sensor_lock_);
  return WriteSensorRegisterLocked(address, value);
}

int32_t CQuorixM41TQPLDSdk::WriteSensorRegisterLocked(int32_t address, uint32_t value) {
  SensorBank bank{};
  if (!SensorBankOf(address, bank)) return 0;
  // The value goes above the 10 address bits; for example, address 7 with value 3 gives (3 << 10)
  // + 7 = 3079.
  const uint32_t word = ((value & bank.mask) << 10) + static_cast<uint32_t>(address);
  if (!SendCommand(SensorWriteBlock(bank.word_bits, word))) return 0;
  // The shadow changes only after a successful send, so a failed write keeps the previous value.
  shadow_[static_cast<size_t>(address)] = value;
  return 1;
}

int32_t CQuorixM41TQPLDSdk::ReadSensorRegister(int32_t address, uint32_t& value) const {
  MutexLock sensor(sensor_lock_);
  SensorBank bank{};
  if (!SensorBankOf(address, bank)) return 0;
  // A register that was never written successfully reads as the shadow's initial value.
  value = shadow_[static_cast<size_t>(address)];  // the sensor cannot be read back
  return 1;
}

int32_t CQuorixM41TQPLDSdk::WriteControllerRegister(uint8_t reg, uint8_t value) {
  return SendCommand(ControllerWriteBlock(reg, value)) ? 1 : 0;
}

int32_t CQuorixM41TQPLDSdk::ReadControllerRegister(uint8_t reg, uint8_t& value) {
  if (SendAndReadReply(ControllerReadBlock(reg), 0, value)) return 1;
  value = 0;
  return 0;
}

int32_t CQuorixM41TQPLDSdk::ResetController() {
  // The reset is a pulse, 0x11 and then 0x00; if the first write fails, the second is not sent.
  if (!WriteControllerRegister(kRegReset, 0x11)) return 0;
  return WriteControllerRegister(kRegReset, 0x00);
}

// The start-up sequence; a failed write does not stop it.
int32_t CQuorixM41TQPLDSdk::Init() {
  MutexLock sensor(sensor_lock_);
  return InitLocked();
}

int32_t CQuorixM41TQPLDSdk::InitLocked() {
  // With no reinit pending, nothing is sent and the call still reports success.
  if (reinit_ == 0) return 1;
  ResetController();
  port().Pause(kResetPauseMs);
  for (const SensorWrite& write : M41StartupWrites()) {
    WriteSensorRegisterLocked(write.address, write.value);
  }
  int32_t mode = 0;
  // If the clock register cannot be read, mode 0 selects the normal clock list.
  if (!GetClockMode(mode)) mode = 0;
  for (const SensorWrite& write : M41ClockWrites(mode)) {
    WriteSensorRegisterLocked(write.address, write.value);
  }
  // reinit_ is cleared even if some writes failed, since failures are not checked.
  reinit_ = 0;
  return 1;
}

int32_t CQuorixM41TQPLDSdk::SelectDeviceAndInit(int32_t index) {
  // Only a change of index forces the start-up; re-selecting the current device runs it only if a
  // reinit is already pending.
  if (index != GetDeviceIndex()) {
    MutexLock sensor(sensor_lock_);
    reinit_ = 1;
  }
  // The defaults are reset before the index is checked, so an out-of-range index still leaves them
  // reset and returns 22.
  ResetDefaults();
  const int32_t selected = SelectDevice(index);
  if (selected != kDeviceOk) return selected;
  SetWideMode(0);
  Init();
  SetWindow(0, 0, kSensorWidth, kSensorHeight, 0);
  mirror_v_ = 0;
  SetTriggerMode(0);
  return kDeviceOk;
}

int32_t CQuorixM41TQPLDSdk::GetClockMode(int32_t& mode) {
  uint8_t value = 0;
  if (!ReadControllerRegister(kRegPixelClock, value)) return 0;
  // Only the raw value 3 is renamed (as mode 2); any other value, such as 1, passes through
  // unchanged.
  mode = value == kPixelClockHighValue ? 2 : value;
  clock_mode_ = mode;
  return 1;
}

int32_t CQuorixM41TQPLDSdk::SetClockMode(int32_t mode) {
  MutexLock sensor(sensor_lock_);
  WriteSensorRegisterLocked(32, 0);
  const uint8_t sent = mode == 2 ? kPixelClockHighValue : static_cast<uint8_t>(mode);
  const int32_t result = WriteControllerRegister(kRegPixelClock, sent);
  // clock_mode_ stores the raw value sent (3 for mode 2), while GetClockMode stores the mode
  // reported to callers.
  if (result != 0) clock_mode_ = sent;
  reinit_ = 1;
  // The start-up always reruns after a clock change, even if the register write failed; its
  // control runs write register 32 again.
  InitLocked();
  return result;
}

int32_t CQuorixM41TQPLDSdk::SetGain(int32_t gain) {
  MutexLock sensor(sensor_lock_);
  const uint32_t value = static_cast<uint32_t>(gain);
  // Gain splits into 6 low bits and 4 high bits; for example, 200 sends 8 to register 6 and 3 to
  // register 7.
  const int32_t low = WriteSensorRegisterLocked(6, value & 0x3F);
  const int32_t high = WriteSensorRegisterLocked(7, (value >> 6) & 0x0F);
  if (low == 0 || high == 0) return 0;
  gain_ = static_cast<uint16_t>(value & 0x3FF);
  return 1;
}

int32_t CQuorixM41TQPLDSdk::SetExposure(int32_t exposure) {
  MutexLock sensor(sensor_lock_);
  // Only the low 16 bits count, and they are then clamped to the exposure range.
  int32_t value = static_cast<int32_t>(static_cast<uint32_t>(exposure) & 0xFFFF);
  if (value < kExposureMin) value = kExposureMin;
  if (value > kExposureMax) value = kExposureMax;
  const auto v = static_cast<uint32_t>(value);
  WriteSensorRegisterLocked(152, 1);
  int32_t result = 0;
  // In this branch registers 158, 159, 161 and 162 are left as they were, and the result is 1
  // whatever the writes returned.
  if (value == kExposureMax) {  // the shortest exposure has its own switch
    WriteSensorRegisterLocked(154, 1);
    WriteSensorRegisterLocked(157, 1);
    WriteSensorRegisterLocked(160, 1);
    WriteSensorRegisterLocked(163, 1);
    result = 1;
  } else {
    WriteSensorRegisterLocked(154, 0);
    WriteSensorRegisterLocked(157, 1);
    WriteSensorRegisterLocked(160, 0);
    WriteSensorRegisterLocked(163, 0);
    // Both register pairs get the same split; for example, 1000 gives 40 and 15.
    WriteSensorRegisterLocked(158, v & 0x3F);
    WriteSensorRegisterLocked(159, (v >> 6) & 0x3F);
    WriteSensorRegisterLocked(161, v & 0x3F);
    // Only the last write's result decides the return value and whether exposure_ is updated.
    result = WriteSensorRegisterLocked(162, (v >> 6) & 0x3F);
  }
  if (result != 0) exposure_ = static_cast<uint16_t>(v & 0xFFF);
  return result;
}

int32_t CQuorixM41TQPLDSdk::SetTriggerMode(int32_t on) {
  DevicePort::Handle handle = OpenSelectedDevice();
  CommandBlock block = ControllerWriteBlock(kRegTrigger, on != 0 ? 1 : 0);
  // The write's result is ignored; the return reports only whether a handle was opened and closed.
  WritePipe(handle, kPipeCommand, kBlockSize, block.bytes.data());
  const int32_t opened = CloseDevice(handle);
  MutexLock sensor(sensor_lock_);  // read-modify-write of two registers
  const uint32_t r32 = shadow_[32];
  const uint32_t r33 = shadow_[33];
  // Only on == 1 takes this path; any other value, including nonzero ones the controller write
  // above treated as on, takes the else branch.
  if (on == 1) {
    WriteSensorRegisterLocked(32, r32 & ~0x10u);
    // Register 33's low four bits are cleared before 0x1C is added.
    WriteSensorRegisterLocked(33, (r33 & ~0x0Fu) + 0x1C);
  } else {
    WriteSensorRegisterLocked(32, r32 | 0x10u);
    // Register 33's low five bits are cleared and bit 0 is set.
    WriteSensorRegisterLocked(33, (r33 & ~0x1Fu) | 0x01u);
  }
  return opened;
}

int32_t CQuorixM41TQPLDSdk::SoftwareTrigger() {
  constexpr uint8_t kTriggerMode = 0x01;
  constexpr uint8_t kSoftwareTriggerBits = 0x82;
  // The byte sent is 0x83.
  return WriteControllerRegister(kRegTrigger, kTriggerMode | kSoftwareTriggerBits);
}

int32_t CQuorixM41TQPLDSdk::SetWindow(int32_t x, int32_t y, int32_t width, int32_t height,
                                      int32_t sub_sample_mode) {
  // Invalid arguments return 1 and change nothing; success returns 0. Comparing x with
  // kSensorWidth - width avoids overflow in x + width.
  if (x < 0 || y < 0 || width < 4 || height < 3 || x > kSensorWidth - width ||
      y > kSensorHeight - height || sub_sample_mode < 0 || sub_sample_mode > 3) {
    return 1;
  }
  sub_sample_mode_ = sub_sample_mode;
  window_[0] = x;
  window_[1] = y;
  window_[2] = width;
  window_[3] = height;
  // Mode 2 reads one line in four; the other modes read every line.
  WriteSensorRegister(54, sub_sample_mode == 2 ? 9 : 0);
  // For example, a height of 10 in mode 2 gives 2 lines (integer division).
  const int32_t lines = sub_sample_mode == 2 ? height / 4 : height;
  // The geometry result is ignored; the length registers are loaded from whatever frame_length()
  // then holds.
  SetFrameGeometry(width, 0, width, lines, 0, lines, ring_frames_);
  const auto length = static_cast<uint32_t>(frame_length());
  for (uint8_t i = 0; i < 4; ++i) {
    // The length is sent low byte first, so 0x00012345 writes 0x45, 0x23, 0x01 and 0x00 to
    // registers 0 to 3.
    WriteControllerRegister(static_cast<uint8_t>(kRegLength0 + i),
                            static_cast<uint8_t>(length >> (8 * i)));
    port().Pause(kLengthRegisterPauseMs);
  }
  last_transfer_length_ = frame_length();
  return 0;
}

int32_t CQuorixM41TQPLDSdk::SetReadoutMode(int32_t mode) {
  // Modes 0 to 4 are accepted; 4 is written to register 8 as 4 but stored as 7.
  if (mode < 0 || mode > 4) return 0;
  const int32_t result = WriteSensorRegister(8, static_cast<uint32_t>(mode) & 7);
  readout_mode_ = static_cast<uint8_t>(mode == 4 ? 7 : mode);
  return result;
}

int32_t CQuorixM41TQPLDSdk::SetMirrorH(int32_t flag) {
  // Only the flag is stored; nothing is sent to the device.
  mirror_h_ = flag != 0 ? 1 : 0;
  return 0;
}

int32_t CQuorixM41TQPLDSdk::SetMirrorV(int32_t flag) {
  mirror_v_ = flag != 0 ? 1 : 0;
  return 0;
}

}  // namespace quorix
