/*
 * Checks the fixed-size blocks the device command builders produce. Each command is a 64-byte
 * block whose leading bytes are compared exactly and whose remaining bytes must be zero. The
 * 44-byte driver timeout block and the 4-byte pipe numbers store their values low byte first. The
 * request codes follow the Windows CTL_CODE layout.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/command_block.h"

namespace quorix {
namespace {

struct BlockCase {
  std::string name;
  CommandBlock block;
  std::vector<uint8_t> leading;  // the bytes that are not zero, from byte 0
};

TEST(CommandBlocks, EachBuilderWritesItsBytesAndZeroesTheRest) {
  const BlockCase cases[] = {
      {"prepare", PrepareTransferBlock(), {0x01}},
      {"request frame", RequestFrameBlock(), {0x02}},
      {"sensor word", SensorWriteBlock(26, 0x01234567), {0x04, 26, 0x67, 0x45, 0x23, 0x01}},
      {"frame length", FrameLengthBlock(1392640), {0x09, 0x00, 0x40, 0x15, 0x00}},
      {"word mode on", WordModeBlock(true), {0x0A, 0x01}},
      {"word mode off", WordModeBlock(false), {0x0A}},
      {"controller write", ControllerWriteBlock(15, 3), {0x25, 15, 3}},
      {"controller read", ControllerReadBlock(7), {0x26, 7}},
      {"EEPROM id write", EepromIdWriteBlock(0x12, 0xAB), {0x40, 0x51, 0x03, 0x18, 0x12, 0xAB}},
      {"EEPROM read", EepromReadBlock(0x1EB0), {0x41, 0x51, 0x02, 0x01, 0x1E, 0xB0}},
  };
  for (const BlockCase& c : cases) {
    // Multi-byte values go low byte first: 0x01234567 becomes 67 45 23 01, and 1392640 = 0x154000
    // becomes 00 40 15 00.
    std::vector<uint8_t> expected(64, 0);
    std::copy(c.leading.begin(), c.leading.end(), expected.begin());
    EXPECT_EQ(std::vector<uint8_t>(c.block.bytes.begin(), c.block.bytes.end()), expected) << c.name;
  }
}

TEST(CommandBlocks, TimeoutParametersAndPipeNumbersAreLittleEndian) {
  const DriverTimeoutParameters timeout = DriverTimeoutBlock(3000);
  std::vector<uint8_t> expected(44, 0);
  expected[0] = 1;
  // 3000 = 0x0BB8, stored low byte first at offsets 4 and 5.
  expected[4] = 0xB8;
  expected[5] = 0x0B;
  EXPECT_EQ(std::vector<uint8_t>(timeout.bytes.begin(), timeout.bytes.end()), expected);
  EXPECT_EQ(PipeNumberBytes(2), (std::array<uint8_t, 4>{2, 0, 0, 0}));
}

TEST(CommandBlocks, RequestCodesCarryDeviceTypeAccessAndFunction) {
  // CTL_CODE(0x22, function, method, any access) = 0x22 << 16 | function << 2 | method
  const auto code = [](uint32_t function, uint32_t method) {
    // The access bits 14–15 stay zero. Reads use method 2 (out direct), writes use 1 (in direct)
    // and the timeout uses 0 (buffered). For example, 0x828 << 2 = 0x20A0, so kRequestSetTimeout
    // is 0x2220A0.
    return 0x22u << 16 | function << 2 | method;
  };
  EXPECT_EQ(kRequestRead, code(0x813, 2));
  EXPECT_EQ(kRequestWrite, code(0x814, 1));
  EXPECT_EQ(kRequestReadAlternate, code(0x829, 2));
  EXPECT_EQ(kRequestWriteAlternate, code(0x82A, 1));
  EXPECT_EQ(kRequestSetTimeout, code(0x828, 0));
}

}  // namespace
}  // namespace quorix
