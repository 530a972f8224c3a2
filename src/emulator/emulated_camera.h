// One emulated camera: the controller's registers, the sensor's register file, the EEPROM, the
// pending replies and frame requests, faults and counters. Not locked itself: the emulated port
// holds its lock around every use.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "device/command_block.h"
#include "emulator/scene_renderer.h"

namespace quorix::emulator {

inline constexpr uint32_t kEepromSize = 0x2000;
inline constexpr uint32_t kSensorRegisters = 1024;
inline constexpr size_t kCommandLogLimit = 65536;
inline constexpr uint32_t kDefaultDriverTimeoutMs = 3000;

// Controller registers with an effect in the camera.
enum ControllerRegister : uint8_t {
  kRegLength0 = 0,  // frame transfer length, bits 0-7 (registers 1-3: bits 8-31)
  kRegReset = 6,
  kRegIoPort = 7,
  kRegTrigger = 11,  // bit 0 hardware trigger mode; bit 1 software trigger
  kRegWordMode = 14,
  kRegPixelClock = 15,  // 0: 24 MHz, 1: 12 MHz, 3: 40 MHz
};

struct Faults {
  int32_t refuse_opens = 0;  // -1: until cleared
  int32_t short_reads = 0;
  int32_t failed_reads = 0;
  int32_t stall_ms = 0;
  int32_t short_replies = 0;
  int32_t failed_commands = 0;
};

struct Counters {
  int64_t frames_delivered = 0;
  int64_t frame_requests = 0;
  int64_t commands = 0;
  int64_t opens = 0;
  int64_t open_handles = 0;
  int64_t failed_reads = 0;
};

class EmulatedCamera {
 public:
  EmulatedCamera() { PowerOn(); }

  // Power-on state (the plug state is kept).
  void PowerOn();

  // A block written to pipe 0; false when the camera refuses it.
  bool AcceptCommand(const CommandBlock& block);
  // The next reply block for a pipe-1 read; false when none is pending.
  bool TakeReply(CommandBlock& reply);

  uint32_t TransferPixels() const;
  uint32_t BytesPerPixel() const { return controller[kRegWordMode] != 0 ? 2 : 1; }
  bool TriggerMode() const { return (controller[kRegTrigger] & 0x01) != 0; }
  // Time to read out one frame: its pixels at the pixel clock.
  std::chrono::microseconds ReadoutTime() const;
  // Gain and shutter as the sensor registers hold them.
  FrameRequest FrameParameters() const;

  bool plugged = false;
  uint32_t generation = 0;  // bumped by unplug and reset: older handles are dead
  std::array<uint8_t, 256> controller{};
  std::array<uint32_t, kSensorRegisters> sensor{};
  std::vector<uint8_t> eeprom;
  std::deque<CommandBlock> replies;
  uint32_t pending_frame_requests = 0;
  uint32_t pending_triggers = 0;
  int64_t frame_allowance = -1;  // frames still to deliver before reads wait; -1: no limit
  uint32_t driver_timeout_ms = kDefaultDriverTimeoutMs;
  bool word_transfer_enabled = false;  // command 0x0A
  uint32_t sequence = 0;
  std::chrono::steady_clock::time_point last_frame_end{};
  SceneParameters scene;
  std::shared_ptr<const std::vector<uint8_t>> raw_frame;
  Faults faults;
  Counters counters;
  std::vector<CommandBlock> command_log;

 private:
  bool WriteSensor(const CommandBlock& block);
  void WriteController(uint8_t reg, uint8_t value);
  void QueueValueReply(const CommandBlock& request, uint8_t value);
};

}  // namespace quorix::emulator
