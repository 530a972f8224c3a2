// Unit tests of the device layer run against the emulated camera, reset for every test and with
// its clock sped up so that pauses, frame periods and timeouts stay short.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "QuorixEmu.h"
#include "device/command_block.h"
#include "emulator/emulated_device_port.h"

namespace quorix::test {

inline constexpr double kFastCamera = 50.0;

class EmulatedCameraTest : public testing::Test {
 protected:
  void SetUp() override { Reset(1); }
  static void Reset(int32_t cameras) {
    ASSERT_TRUE(EmulatorPort().Configure(cameras));
    ASSERT_TRUE(EmulatorPort().SetSpeed(kFastCamera));
  }
  static EmulatedDevicePort& Emulator() { return EmulatorPort(); }

  // The sensor writes (address, value) decoded from the command log, in order.
  static std::vector<std::pair<uint32_t, uint32_t>> SensorWrites(int32_t instance = 0) {
    std::vector<std::pair<uint32_t, uint32_t>> writes;
    for (const CommandBlock& block : EmulatorPort().CommandLog(instance)) {
      if (block.code() != kCommandSensorWrite) continue;
      const uint32_t word = LoadLittleEndian32(&block.bytes[2]);
      writes.emplace_back(word & 0x3FF, word >> 10);
    }
    return writes;
  }
};

}  // namespace quorix::test
