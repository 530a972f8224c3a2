// The wire format between the library and the camera's driver: request codes, pipe numbers, the
// 64-byte command blocks on pipe 0 and the driver-timeout parameter block. Multi-byte fields are
// little-endian whatever the host; one builder per command.
#pragma once

#include <array>
#include <cstdint>

namespace quorix {

// Control request codes: device type 0x22, any access, function numbers 0x813, 0x814, 0x829,
// 0x82A and 0x828.
enum RequestCode : uint32_t {
  kRequestRead = 0x22204E,   // direct, driver writes the buffer
  kRequestWrite = 0x222051,  // direct, driver reads the buffer
  kRequestReadAlternate = 0x2220A6,
  kRequestWriteAlternate = 0x2220A9,
  kRequestSetTimeout = 0x2220A0,  // buffered, 44-byte parameter block in
};

enum Pipe : uint32_t {
  kPipeCommand = 0,  // 64-byte command blocks to the camera
  kPipeReply = 1,    // 64-byte reply blocks; byte 0 carries the value
  kPipeImage = 2,    // raw frame data
};

enum CommandCode : uint8_t {
  kCommandPrepareTransfer = 0x01,
  kCommandRequestFrame = 0x02,
  kCommandSensorWrite = 0x04,
  kCommandFrameLength = 0x09,
  kCommandWordMode = 0x0A,
  kCommandControllerWrite = 0x25,
  kCommandControllerRead = 0x26,
  kCommandEepromIdWrite = 0x40,
  kCommandEepromRead = 0x41,
};

// EEPROM access sub-commands carried in bytes 1 to 3 of commands 0x40 and 0x41.
inline constexpr uint8_t kEepromDeviceCode = 0x51;
inline constexpr uint16_t kEepromIdArea = 0x1800;
inline constexpr uint16_t kEepromVariantAddress = 0x1EB0;

inline constexpr uint32_t kBlockSize = 64;

struct CommandBlock {
  std::array<uint8_t, kBlockSize> bytes{};

  uint8_t code() const { return bytes[0]; }
};
static_assert(sizeof(CommandBlock) == kBlockSize, "command blocks are 64 bytes on the wire");

// Parameter block of kRequestSetTimeout: selector 1, the timeout in milliseconds, zero padding.
struct DriverTimeoutParameters {
  std::array<uint8_t, 44> bytes{};
};
static_assert(sizeof(DriverTimeoutParameters) == 44, "the timeout block is 44 bytes");

inline void StoreLittleEndian32(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

inline uint32_t LoadLittleEndian32(const uint8_t* at) {
  return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
         static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
}

inline CommandBlock PrepareTransferBlock() {
  CommandBlock block;
  block.bytes[0] = kCommandPrepareTransfer;
  return block;
}

inline CommandBlock RequestFrameBlock() {
  CommandBlock block;
  block.bytes[0] = kCommandRequestFrame;
  return block;
}

// A sensor serial word of `word_bits` (16, 26 or 32) bits.
inline CommandBlock SensorWriteBlock(uint8_t word_bits, uint32_t word) {
  CommandBlock block;
  block.bytes[0] = kCommandSensorWrite;
  block.bytes[1] = word_bits;
  StoreLittleEndian32(&block.bytes[2], word);
  return block;
}

// Frame transfer length in pixels.
inline CommandBlock FrameLengthBlock(uint32_t pixels) {
  CommandBlock block;
  block.bytes[0] = kCommandFrameLength;
  StoreLittleEndian32(&block.bytes[1], pixels);
  return block;
}

inline CommandBlock WordModeBlock(bool on) {
  CommandBlock block;
  block.bytes[0] = kCommandWordMode;
  block.bytes[1] = on ? 1 : 0;
  return block;
}

inline CommandBlock ControllerWriteBlock(uint8_t reg, uint8_t value) {
  CommandBlock block;
  block.bytes[0] = kCommandControllerWrite;
  block.bytes[1] = reg;
  block.bytes[2] = value;
  return block;
}

inline CommandBlock ControllerReadBlock(uint8_t reg) {
  CommandBlock block;
  block.bytes[0] = kCommandControllerRead;
  block.bytes[1] = reg;
  return block;
}

// One byte of the EEPROM identifier area, address 0x1800 + index.
inline CommandBlock EepromIdWriteBlock(uint8_t index, uint8_t value) {
  CommandBlock block;
  block.bytes[0] = kCommandEepromIdWrite;
  block.bytes[1] = kEepromDeviceCode;
  block.bytes[2] = 0x03;
  block.bytes[3] = 0x18;
  block.bytes[4] = index;
  block.bytes[5] = value;
  return block;
}

inline CommandBlock EepromReadBlock(uint16_t address) {
  CommandBlock block;
  block.bytes[0] = kCommandEepromRead;
  block.bytes[1] = kEepromDeviceCode;
  block.bytes[2] = 0x02;
  block.bytes[3] = 0x01;
  block.bytes[4] = static_cast<uint8_t>(address >> 8);
  block.bytes[5] = static_cast<uint8_t>(address & 0xFF);
  return block;
}

inline DriverTimeoutParameters DriverTimeoutBlock(uint32_t timeout_ms) {
  DriverTimeoutParameters block;
  StoreLittleEndian32(&block.bytes[0], 1);
  StoreLittleEndian32(&block.bytes[4], timeout_ms);
  return block;
}

// Pipe numbers travel as the 4-byte input of every pipe request.
inline std::array<uint8_t, 4> PipeNumberBytes(uint32_t pipe) {
  std::array<uint8_t, 4> bytes{};
  StoreLittleEndian32(bytes.data(), pipe);
  return bytes;
}

}  // namespace quorix
