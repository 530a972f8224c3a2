/*
 * Models one camera's command handling and register state. AcceptCommand decodes each pipe-0 block
 * by its code into controller writes, sensor serial-word writes, EEPROM accesses or queued
 * replies, and logs the blocks it accepts. TakeReply hands the queued replies back one block at a
 * time. TransferPixels, ReadoutTime and FrameParameters derive frame size, timing, gain and
 * shutter from the registers those commands set. PowerOn returns everything to its start values
 * except the plug state and the open-handle count.
 */
#include "emulator/emulated_camera.h"

namespace quorix::emulator {

void EmulatedCamera::PowerOn() {
  controller.fill(0);
  sensor.fill(0);
  eeprom.assign(kEepromSize, 0xFF);  // an erased EEPROM reads all ones
  replies.clear();
  pending_frame_requests = 0;
  pending_triggers = 0;
  frame_allowance = -1;
  driver_timeout_ms = kDefaultDriverTimeoutMs;
  word_transfer_enabled = false;
  sequence = 0;
  last_frame_end = {};
  scene = SceneParameters{};
  raw_frame.reset();
  faults = Faults{};
  // Open handles survive a power cycle, so their count is carried across the counter reset;
  // otherwise a later Close would drive it below zero.
  const int64_t open_handles = counters.open_handles;
  counters = Counters{};
  counters.open_handles = open_handles;
  command_log.clear();
  // A new generation makes every handle opened before this power-on fail the port's liveness
  // check.
  ++generation;
}

// The length is little-endian over controller registers 0-3, as kCommandFrameLength stores it;
// e.g. 1360 x 1024 = 1,392,640 = 0x154000 is held as bytes 00 40 15 00.
uint32_t EmulatedCamera::TransferPixels() const {
  return static_cast<uint32_t>(controller[kRegLength0]) |
         static_cast<uint32_t>(controller[kRegLength0 + 1]) << 8 |
         static_cast<uint32_t>(controller[kRegLength0 + 2]) << 16 |
         static_cast<uint32_t>(controller[kRegLength0 + 3]) << 24;
}

// Integer microseconds of pixels over the clock rate, and any register value other than 1 or 3
// means 24 MHz. For example, 1,392,640 pixels take 58,026 us at 24 MHz and 34,816 us at 40 MHz.
std::chrono::microseconds EmulatedCamera::ReadoutTime() const {
  uint32_t megahertz = 24;
  if (controller[kRegPixelClock] == 1) megahertz = 12;
  if (controller[kRegPixelClock] == 3) megahertz = 40;
  return std::chrono::microseconds(TransferPixels() / megahertz);
}

FrameRequest EmulatedCamera::FrameParameters() const {
  FrameRequest request;
  request.pixels = TransferPixels();
  request.bytes_per_pixel = BytesPerPixel();
  // A 10-bit gain is split across the 6-bit bank, with the low 6 bits in register 6 and the high 4
  // in register 7; e.g. 512 is held as 0 and 8.
  request.gain = (sensor[6] & 0x3F) | (sensor[7] & 0x0F) << 6;
  // Register 154 set to 1 forces the shortest shutter; otherwise registers 158 and 159 hold a
  // 12-bit line, low 6 bits first.
  request.shutter =
      sensor[154] == 1 ? kShutterShortest : ((sensor[158] & 0x3F) | (sensor[159] & 0x3F) << 6);
  return request;
}

bool EmulatedCamera::AcceptCommand(const CommandBlock& block) {
  // An injected fault uses up one count and refuses the block before decoding, so the block has no
  // effect and is neither counted nor logged.
  if (faults.failed_commands > 0) {
    --faults.failed_commands;
    return false;
  }
  bool accepted = true;
  switch (block.code()) {
    case kCommandPrepareTransfer:
      break;
    case kCommandRequestFrame:
      ++counters.frame_requests;
      // The pending count saturates at 64, while frame_requests still counts every request.
      if (pending_frame_requests < 64) ++pending_frame_requests;
      break;
    case kCommandSensorWrite:
      accepted = WriteSensor(block);
      break;
    case kCommandFrameLength: {
      // Bytes 1-4 carry the pixel count little-endian; it is spread byte by byte over registers
      // 0-3 for TransferPixels.
      const uint32_t pixels = LoadLittleEndian32(&block.bytes[1]);
      for (int i = 0; i < 4; ++i)
        controller[kRegLength0 + i] = static_cast<uint8_t>(pixels >> 8 * i);
      break;
    }
    case kCommandWordMode:
      word_transfer_enabled = block.bytes[1] != 0;
      break;
    case kCommandControllerWrite:
      WriteController(block.bytes[1], block.bytes[2]);
      break;
    case kCommandControllerRead:
      // Each read replaces any reply still unread, because QueueValueReply clears the queue first.
      QueueValueReply(block, controller[block.bytes[1]]);
      break;
    case kCommandEepromIdWrite:
      // Only this exact device code and these header bytes are accepted; byte 4 is the offset into
      // the ID area and byte 5 the value.
      accepted =
          block.bytes[1] == kEepromDeviceCode && block.bytes[2] == 0x03 && block.bytes[3] == 0x18;
      if (accepted) eeprom[kEepromIdArea + block.bytes[4]] = block.bytes[5];
      break;
    case kCommandEepromRead: {
      accepted =
          block.bytes[1] == kEepromDeviceCode && block.bytes[2] == 0x02 && block.bytes[3] == 0x01;
      // A big-endian 16-bit address; anything beyond the EEPROM reads 0xFF, like erased memory.
      const uint32_t address = static_cast<uint32_t>(block.bytes[4]) << 8 | block.bytes[5];
      if (accepted) QueueValueReply(block, address < kEepromSize ? eeprom[address] : 0xFF);
      break;
    }
    default:
      accepted = false;
  }
  if (!accepted) return false;
  ++counters.commands;
  // At the limit the oldest half is dropped in one erase, which keeps the log bounded without
  // shifting it on every block.
  if (command_log.size() >= kCommandLogLimit) {
    command_log.erase(command_log.begin(), command_log.begin() + kCommandLogLimit / 2);
  }
  command_log.push_back(block);
  return true;
}

// A serial word carries the address in its low 10 bits and the value above; the word length must
// match the address's register bank, and addresses 192 to 255 do not exist.
bool EmulatedCamera::WriteSensor(const CommandBlock& block) {
  const uint32_t word = LoadLittleEndian32(&block.bytes[2]);
  // e.g. gain register 6 with value 8 arrives as word 0x2006: 0x2006 & 0x3FF = 6 and 0x2006 >> 10
  // = 8, inside the 16-bit bank's 0x3F mask.
  const uint32_t address = word & 0x3FF;
  uint8_t bits = 0;
  uint32_t mask = 0;
  if (address < 192) {
    bits = 16;
    mask = 0x3F;
  } else if (address >= 256 && address < 384) {
    bits = 26;
    mask = 0xFFFF;
  } else if (address >= 384) {
    bits = 32;
    mask = 0x3FFFFF;
  }
  // Addresses 192-255 leave bits at zero and are refused, as is any length byte that differs from
  // the bank's length.
  if (bits == 0 || block.bytes[1] != bits) return false;
  const uint32_t value = word >> 10;
  if ((value & ~mask) != 0) return false;  // a word longer than its bank's length
  sensor[address] = value;
  return true;
}

void EmulatedCamera::WriteController(uint8_t reg, uint8_t value) {
  // The value is stored before its side effects, so the reset and trigger values stay readable in
  // the register.
  controller[reg] = value;
  if (reg == kRegReset && value == 0x11) {
    // Controller reset: pending requests, replies and triggers are dropped.
    replies.clear();
    pending_frame_requests = 0;
    pending_triggers = 0;
  }
  if (reg == kRegTrigger && (value & 0x02) != 0) ++pending_triggers;  // software trigger
}

// The controller answers a read with two blocks: an echo of the request, then the value in byte 0.
void EmulatedCamera::QueueValueReply(const CommandBlock& request, uint8_t value) {
  // Clearing first leaves only the latest read's echo and value pending.
  replies.clear();
  replies.push_back(request);
  CommandBlock reply;
  reply.bytes[0] = value;
  replies.push_back(reply);
}

bool EmulatedCamera::TakeReply(CommandBlock& reply) {
  if (replies.empty()) return false;
  reply = replies.front();
  replies.pop_front();
  return true;
}

}  // namespace quorix::emulator
