/*
 * Tests the M41 device class against the emulator: the startup sequence on construction, how
 * sensor writes are masked and shadowed, the gain and exposure register layouts, whether two
 * threads' sequences stay whole, window checks, the clock, trigger, wide and readout modes, the
 * EEPROM and controller registers, instance naming, and failure when no camera is present. Each
 * check reads back what the emulator logged or now holds for camera 0. ExpectedStartup is the
 * reference order of sensor writes, which both construction tests compare against.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "device/quorix_m41_sdk.h"
#include "emulator_fixture.h"

namespace quorix {
namespace {

using test::EmulatedCameraTest;
using Writes = std::vector<std::pair<uint32_t, uint32_t>>;

// The start-up writes as the sensor's data sheet lists them: bias registers, the six timing
// tables of the 22-bit bank, the 6-bit bank and the normal-clock settings.
Writes ExpectedStartup() {
  // Pairs are (address, value) in send order; the tests compare them by position, so reordering or
  // merging entries breaks them even when the final register contents would be the same.
  Writes w;
  const uint32_t bias[] = {63, 0, 56, 63, 55, 6, 58, 0, 48, 36, 7, 2};
  // The bias values go to consecutive addresses from 35, so bias[0] lands at 35 and bias[11] at
  // 46.
  for (uint32_t i = 0; i < 12; ++i) w.emplace_back(35 + i, bias[i]);
  const std::vector<std::pair<uint32_t, std::string>> tables = {
      {384, "01B001 220001 260001 000002 03C004 000005 058427 000428 00042D 3E042D"},
      {400, "10E001 220001 0D1003 14D006 10E007 19E009 10E00A 09110B 3E010B"},
      {512,
       "032014 072034 236036 142037 004038 234039 12203A 02403B 166064 068065 02A08F "
       "07C0A2 0600B9 1260E2 0280E3 16210C 06410D 020137 06A161 274185 276186 102187 "
       "044188 03018A 07019C 13C6FC 3FE6FD"},
      {539,
       "032014 072034 236036 142037 004038 234039 12203A 02403B 166064 068065 02A08F "
       "07C0A2 0600B9 1260E2 0280E3 16210C 06410D 020137 274185 276186 102187 044188 "
       "03018A 07019C 20831E 10A31F 00C320 06A322 248382 14A383 04C384 13C6FC 3FE6FD"},
      {572,
       "032014 072034 236036 142037 004038 234039 12203A 02403B 166064 068065 02A08F "
       "07C0A2 0600B9 1260E2 0280E3 16210C 06410D 020137 06A161 274185 276186 102187 "
       "044188 03018A 07019C 23C6FB 17A6FC 3FE6FD"},
      {600,
       "032014 072034 236036 142037 004038 234039 12203A 02403B 166064 068065 02A08F "
       "07C0A2 0600B9 1260E2 0280E3 16210C 06410D 020137 06A161 274185 276186 102187 "
       "044188 03018A 07019C 23C6FB 13A6FC 3FE6FD"},
  };
  // Each string holds six-hex-digit values separated by single spaces, and each table's values go
  // to consecutive addresses from its base: the first value of table 400 goes to 400, the next to
  // 401.
  for (const auto& [base, values] : tables) {
    uint32_t address = base;
    // A step of 7 skips six digits and one space; the last group starts at size minus 6, so no
    // trailing space is needed.
    for (size_t at = 0; at < values.size(); at += 7) {
      w.emplace_back(address++, std::stoul(values.substr(at, 6), nullptr, 16));
    }
  }
  // Writes the same value to every address from first through last inclusive; single-address
  // entries pass the same bound twice.
  const auto run = [&w](uint32_t first, uint32_t last, uint32_t value) {
    for (uint32_t a = first; a <= last; ++a) w.emplace_back(a, value);
  };
  // The comma operator runs these calls left to right, so the order written here is the expected
  // write order.
  run(0, 0, 0), run(1, 1, 14), run(2, 6, 0), run(7, 7, 3), run(8, 30, 0), run(33, 33, 0);
  run(34, 34, 5), run(47, 47, 9), run(48, 48, 0), run(49, 49, 6), run(50, 62, 0), run(64, 75, 0);
  run(124, 139, 0), run(140, 140, 36), run(141, 141, 2), run(142, 142, 0), run(143, 143, 34);
  run(144, 144, 4), run(145, 145, 2), run(146, 151, 0), run(152, 152, 1), run(153, 153, 0);
  run(154, 154, 0), run(155, 155, 2), run(156, 156, 0), run(157, 157, 1), run(158, 158, 36);
  // Addresses 158 and 159 appear twice; because the comparison is positional, both copies must
  // stay.
  run(159, 159, 1), run(160, 163, 0), run(158, 158, 36), run(159, 159, 1), run(76, 123, 0);
  run(32, 32, 11), run(20, 20, 31);
  // These five pairs are kept in send order, not sorted by address.
  for (auto [a, v] : Writes{{25, 32}, {26, 1}, {17, 29}, {24, 15}, {22, 16}}) w.emplace_back(a, v);
  return w;
}

// Each test gets a device already built on the emulator, with camera 0's command log cleared
// afterwards, so its log checks see only the commands it caused.
class ModelControl : public EmulatedCameraTest {
 protected:
  void SetUp() override {
    EmulatedCameraTest::SetUp();
    device_ = std::make_unique<CQuorixM41TQPLDSdk>(Emulator());
    Emulator().ClearCommandLog(0);
  }
  std::unique_ptr<CQuorixM41TQPLDSdk> device_;
};

TEST_F(ModelControl, ConstructionRunsTheStartUpSequenceInOrder) {
  // Builds its own device instead of using device_, whose construction commands SetUp cleared from
  // the log.
  Reset(1);
  CQuorixM41TQPLDSdk device(Emulator());
  const std::vector<CommandBlock> log = Emulator().CommandLog(0);
  // Word mode, then the controller reset, then the clock read, then the sensor sequence.
  ASSERT_GE(log.size(), 6u);
  EXPECT_EQ(log[0].bytes, WordModeBlock(true).bytes);
  EXPECT_EQ(log[1].bytes, ControllerWriteBlock(14, 0).bytes);
  EXPECT_EQ(log[2].bytes, ControllerWriteBlock(6, 0x11).bytes);
  EXPECT_EQ(log[3].bytes, ControllerWriteBlock(6, 0x00).bytes);
  const Writes expected = ExpectedStartup();
  const Writes seen = SensorWrites();
  ASSERT_GE(seen.size(), expected.size());
  // Only the first expected.size() writes are compared, because construction goes on to write the
  // window, trigger mode and exposure afterwards.
  EXPECT_EQ(Writes(seen.begin(), seen.begin() + static_cast<long>(expected.size())), expected);
  // Then the full window, trigger mode off, gain 512, exposure 64 and readout mode 0.
  EXPECT_EQ(device.frame_length(), 1392640);
  EXPECT_EQ(Emulator().ReadSensorRegister(0, 6), 0);
  EXPECT_EQ(Emulator().ReadSensorRegister(0, 7), 8);
  EXPECT_EQ(Emulator().ReadSensorRegister(0, 158), 0);
  // Exposure splits into a low six-bit register and a high register: 0 | 1 << 6 gives the expected
  // 64.
  EXPECT_EQ(Emulator().ReadSensorRegister(0, 159), 1);
  EXPECT_EQ(Emulator().ReadControllerRegister(0, 11), 0);
  EXPECT_EQ(device.GetGain(), 512);
  EXPECT_EQ(device.GetExposure(), 64);
  // Init runs once: a second call sends nothing.
  Emulator().ClearCommandLog(0);
  EXPECT_EQ(device.Init(), 1);
  EXPECT_TRUE(Emulator().CommandLog(0).empty());
}

TEST_F(ModelControl, SensorWritesUseTheBankWidthAndKeepTheUnmaskedValue) {
  struct Case {
    int32_t address;
    uint32_t value;
    int32_t result;
    uint8_t word_bits;
    uint32_t sent;
  };
  // The word width is the value width plus 10 address bits. Address 5 takes 6 bits (0x7F becomes
  // 0x3F), 300 takes 16 (0x12345 becomes 0x2345) and 1023 takes 22. Addresses 200, 1024 and -1 are
  // refused, and nothing is sent for them.
  const Case cases[] = {
      {5, 0x7F, 1, 16, 0x3F},
      {300, 0x12345, 1, 26, 0x2345},
      {1023, 0xFFFFFFFF, 1, 32, 0x3FFFFF},
      {200, 1, 0, 0, 0},
      {1024, 1, 0, 0, 0},
      {-1, 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    Emulator().ClearCommandLog(0);
    EXPECT_EQ(device_->WriteSensorRegister(c.address, c.value), c.result) << c.address;
    const auto log = Emulator().CommandLog(0);
    if (c.result == 0) {
      EXPECT_TRUE(log.empty()) << c.address;
      continue;
    }
    ASSERT_EQ(log.size(), 1u);
    // The value sits above a 10-bit address, so address 5 sends (0x3F << 10) + 5.
    EXPECT_EQ(
        log[0].bytes,
        SensorWriteBlock(c.word_bits, (c.sent << 10) + static_cast<uint32_t>(c.address)).bytes);
    EXPECT_EQ(Emulator().ReadSensorRegister(0, c.address), static_cast<int32_t>(c.sent));
    uint32_t shadow = 0;
    // The device's shadow returns the value as written, unmasked, while the emulator holds only
    // the masked bits.
    EXPECT_EQ(device_->ReadSensorRegister(c.address, shadow), 1);
    EXPECT_EQ(shadow, c.value);
  }
  // 191 reads as zero before any write and overwrites the 99; 192 is refused.
  uint32_t never_written = 99;
  EXPECT_EQ(device_->ReadSensorRegister(191, never_written), 1);
  EXPECT_EQ(never_written, 0u);
  EXPECT_EQ(device_->ReadSensorRegister(192, never_written), 0);
}

TEST_F(ModelControl, GainSplitsIntoTwoRegisters) {
  // 1023 splits into 63 in register 6 (low six bits) and 15 in register 7, since 15 × 64 + 63 =
  // 1023; 0x12345 keeps only its low 10 bits, 0x345.
  EXPECT_EQ(device_->SetGain(1023), 1);
  EXPECT_EQ(Emulator().ReadSensorRegister(0, 6), 63);
  EXPECT_EQ(Emulator().ReadSensorRegister(0, 7), 15);
  EXPECT_EQ(device_->GetGain(), 1023);
  EXPECT_EQ(device_->SetGain(0x12345), 1);
  EXPECT_EQ(device_->GetGain(), 0x345);
}

// The application's thread and the capture thread (automatic exposure) both program gain and
// exposure: each multi-register sequence reaches the sensor whole, never interleaved with another.
TEST_F(ModelControl, GainAndExposureFromTwoThreadsReachTheSensorWhole) {
  constexpr int kRounds = 2000;
  std::atomic<int> ready{0};
  // Each thread spins until both have arrived, so their loops overlap instead of running one after
  // the other.
  const auto program = [&](int32_t salt) {
    ++ready;
    while (ready < 2) {
    }
    // Exposures stay between 3 and 1002, below 1070, so every call takes the nine-write form that
    // the log walk below expects.
    for (int i = 0; i < kRounds; ++i) {
      device_->SetGain((i * 37 + salt) % 1024);
      device_->SetExposure(3 + (i * 53 + salt) % 1000);
    }
  };
  std::thread other(program, 500);
  program(0);
  other.join();
  const Writes writes = SensorWrites();
  // Each round writes 2 gain registers and 9 exposure registers on each of the two threads: 2 ×
  // 2000 × 11 = 44000.
  ASSERT_EQ(writes.size(), 2u * kRounds * (2 + 9));
  const uint32_t exposure_sequence[] = {152, 154, 157, 160, 163, 158, 159, 161, 162};
  // A write to 6 must be followed directly by 7, and any other write must start the nine exposure
  // addresses in order, so a write from the other thread inside either sequence fails here.
  for (size_t i = 0; i < writes.size();) {
    if (writes[i].first == 6) {
      ASSERT_EQ(writes[i + 1].first, 7u) << i;
      i += 2;
      continue;
    }
    for (uint32_t address : exposure_sequence) ASSERT_EQ(writes[i++].first, address) << i;
  }
  // Whichever thread wrote last, the registers and the getters must agree.
  EXPECT_EQ(Emulator().ReadSensorRegister(0, 6) | Emulator().ReadSensorRegister(0, 7) << 6,
            device_->GetGain());
  EXPECT_EQ(Emulator().ReadSensorRegister(0, 158) | Emulator().ReadSensorRegister(0, 159) << 6,
            device_->GetExposure());
}

TEST_F(ModelControl, ExposureIsClampedAndTheShortestHasItsOwnSwitch) {
  struct Case {
    int32_t value;
    int32_t stored;
    Writes writes;
  };
  // 0 is raised to 3. 5000 is cut to 1070 and sends only five flag writes. 0x10000 + 1069 drops
  // its high bits to 1069, stored as 45 + 16 × 64.
  const Case cases[] = {
      {64,
       64,
       {{152, 1}, {154, 0}, {157, 1}, {160, 0}, {163, 0}, {158, 0}, {159, 1}, {161, 0}, {162, 1}}},
      {0,
       3,
       {{152, 1}, {154, 0}, {157, 1}, {160, 0}, {163, 0}, {158, 3}, {159, 0}, {161, 3}, {162, 0}}},
      {5000, 1070, {{152, 1}, {154, 1}, {157, 1}, {160, 1}, {163, 1}}},
      {0x10000 + 1069,
       1069,
       {{152, 1},
        {154, 0},
        {157, 1},
        {160, 0},
        {163, 0},
        {158, 45},
        {159, 16},
        {161, 45},
        {162, 16}}},
  };
  for (const Case& c : cases) {
    Emulator().ClearCommandLog(0);
    EXPECT_EQ(device_->SetExposure(c.value), 1) << c.value;
    EXPECT_EQ(SensorWrites(), c.writes) << c.value;
    EXPECT_EQ(device_->GetExposure(), c.stored) << c.value;
  }
}

TEST_F(ModelControl, WindowModeTwoReadsOneLineInFour) {
  // SetWindow returns 0 on success. Readout mode 2 keeps 1024 / 4 = 256 lines, giving 256 × 1360 =
  // 348160 bytes.
  EXPECT_EQ(device_->SetWindow(0, 0, 1360, 1024, 2), 0);
  EXPECT_EQ(device_->effective_lines(), 256);
  EXPECT_EQ(device_->frame_length(), 348160);
  EXPECT_EQ(device_->last_transfer_length(), 348160);
  EXPECT_EQ(Emulator().ReadSensorRegister(0, 54), 9);
  // Controller registers 0 to 3 hold the transfer length as little-endian bytes.
  const int32_t length =
      Emulator().ReadControllerRegister(0, 0) | Emulator().ReadControllerRegister(0, 1) << 8 |
      Emulator().ReadControllerRegister(0, 2) << 16 | Emulator().ReadControllerRegister(0, 3) << 24;
  EXPECT_EQ(length, 348160);
  EXPECT_EQ(device_->SetWindow(0, 0, 640, 480, 0), 0);
  EXPECT_EQ(Emulator().ReadSensorRegister(0, 54), 0);
  // 640 × 480 = 307200 in mode 0.
  EXPECT_EQ(device_->frame_length(), 307200);
}

TEST_F(ModelControl, RefusedWindowsChangeNothing) {
  struct Case {
    int32_t x, y, width, height, mode;
  };
  // The refused cases are a negative origin, width 3, height 2, a window that runs past 1360 or
  // 1024 by one, and modes 4 and -1; each returns 1.
  const Case refused[] = {{-1, 0, 100, 100, 0}, {0, -1, 100, 100, 0}, {0, 0, 3, 100, 0},
                          {0, 0, 100, 2, 0},    {1, 0, 1360, 100, 0}, {0, 1, 100, 1024, 0},
                          {0, 0, 100, 100, 4},  {0, 0, 100, 100, -1}};
  for (const Case& c : refused) {
    EXPECT_EQ(device_->SetWindow(c.x, c.y, c.width, c.height, c.mode), 1);
  }
  // A refusal sends nothing and leaves the full-frame length in place.
  EXPECT_TRUE(Emulator().CommandLog(0).empty());
  EXPECT_EQ(device_->frame_length(), 1392640);
}

TEST_F(ModelControl, ClockModeTwoIsSentAsThreeAndReinitialisesTheSensor) {
  EXPECT_EQ(device_->SetClockMode(2), 1);
  // Mode 2 writes 3 to controller register 15, but GetClockMode still reports 2.
  EXPECT_EQ(Emulator().ReadControllerRegister(0, 15), 3);
  int32_t mode = -1;
  EXPECT_EQ(device_->GetClockMode(mode), 1);
  EXPECT_EQ(mode, 2);
  // The start-up sequence ran again, ending with the high-clock settings.
  const Writes writes = SensorWrites();
  const Writes high_clock = {{25, 42}, {26, 1}, {19, 15}, {17, 0}, {24, 15}, {22, 24}};
  ASSERT_GE(writes.size(), 300u);
  // The rerun begins with register 32 set to 0 and ends with the six high-clock writes.
  EXPECT_EQ(writes.front(), (std::pair<uint32_t, uint32_t>{32, 0}));
  EXPECT_EQ(Writes(writes.end() - 6, writes.end()), high_clock);
  EXPECT_EQ(device_->SetClockMode(1), 1);
  // Going back to mode 1 leaves registers 25 and 22 at 24.
  EXPECT_EQ(Emulator().ReadSensorRegister(0, 25), 24);
  EXPECT_EQ(Emulator().ReadSensorRegister(0, 22), 24);
}

TEST_F(ModelControl, TriggerModeSetsTheControllerAndTheSensorTiming) {
  EXPECT_EQ(device_->SetTriggerMode(1), 1);
  EXPECT_EQ(Emulator().ReadControllerRegister(0, 11), 1);
  // Mode 1 clears bit 0x10 of register 32 and replaces the low nibble of register 33 with 0x1C;
  // mode 0 sets the bit and restores 0x01.
  EXPECT_EQ(Emulator().ReadSensorRegister(0, 32), 11 & ~0x10);
  EXPECT_EQ(Emulator().ReadSensorRegister(0, 33), (0x01 & ~0x0F) + 0x1C);  // 0x01 left by mode 0
  EXPECT_EQ(device_->SetTriggerMode(0), 1);
  EXPECT_EQ(Emulator().ReadControllerRegister(0, 11), 0);
  EXPECT_EQ(Emulator().ReadSensorRegister(0, 32), 11 | 0x10);
  EXPECT_EQ(Emulator().ReadSensorRegister(0, 33), 0x01);
  Emulator().Plug(0, false);
  // With the camera unplugged, SetTriggerMode returns 0.
  EXPECT_EQ(device_->SetTriggerMode(0), 0);
}

TEST_F(ModelControl, WideModeAlwaysSendsWordTransferAndSwitchesRegisterFourteen) {
  EXPECT_EQ(device_->SetWideMode(1), 1);
  EXPECT_EQ(Emulator().ReadControllerRegister(0, 14), 1);
  EXPECT_EQ(device_->BytesPerPixel(), 2);
  EXPECT_EQ(device_->SetWideMode(0), 1);
  EXPECT_EQ(Emulator().ReadControllerRegister(0, 14), 0);
  const auto log = Emulator().CommandLog(0);
  // Each call logs two commands; entry 2, the second call's first, is still the word-transfer
  // block even though that call turns wide mode off.
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[2].bytes, WordModeBlock(true).bytes);
}

TEST_F(ModelControl, ReadoutModeFourIsStoredAsSeven) {
  // Mode 4 is kept as 7 while the sensor register receives 4; mode 5 is refused.
  EXPECT_EQ(device_->SetReadoutMode(4), 1);
  EXPECT_EQ(device_->readout_mode(), 7);
  EXPECT_EQ(Emulator().ReadSensorRegister(0, 8), 4);
  EXPECT_EQ(device_->SetReadoutMode(5), 0);
}

TEST_F(ModelControl, ControllerReadsTakeTheSecondReply) {
  ASSERT_EQ(device_->WriteControllerRegister(7, 0xA5), 1);
  uint8_t value = 0;
  EXPECT_EQ(device_->ReadControllerRegister(7, value), 1);
  EXPECT_EQ(value, 0xA5);
  // A short reply fails the read; the byte is then 0.
  Emulator().InjectFault(0, QUORIX_EMU_FAULT_SHORT_REPLY, 2);
  // After a short-reply fault the read returns 0 and also zeroes the out value, so a stale 0xA5
  // cannot pass as a result.
  EXPECT_EQ(device_->ReadControllerRegister(7, value), 0);
  EXPECT_EQ(value, 0);
}

TEST_F(ModelControl, EepromIdentifierAreaRoundTrips) {
  // Identifier index 5 maps to EEPROM address 0x1805. Index 256 and raw address 0x17FF are refused
  // without sending any command.
  EXPECT_EQ(device_->WriteSromId(5, 0x3C), 1);
  EXPECT_EQ(Emulator().ReadEeprom(0, 0x1805), 0x3C);
  uint8_t value = 0;
  EXPECT_EQ(device_->ReadSromId(5, value), 1);
  EXPECT_EQ(value, 0x3C);
  Emulator().WriteEeprom(0, 0x1EB0, 2);
  EXPECT_EQ(device_->ReadSrom(0x1EB0, value), 1);
  EXPECT_EQ(value, 2);
  Emulator().ClearCommandLog(0);
  EXPECT_EQ(device_->ReadSrom(0x17FF, value), 0);
  EXPECT_EQ(device_->ReadSromId(256, value), 0);
  EXPECT_TRUE(Emulator().CommandLog(0).empty());
}

TEST_F(ModelControl, InstancesAreNamedNBeforeMAndABadIndexChangesNothing) {
  char path[128];
  // Instance 22 is named with the suffix N and 23 with M. Indices 32 and -1 are refused and leave
  // instance 0 selected.
  device_->FormatDevicePath(22, path);
  EXPECT_STREQ(path, "\\\\.\\QrixM41TQPLD-N");
  device_->FormatDevicePath(23, path);
  EXPECT_STREQ(path, "\\\\.\\QrixM41TQPLD-M");
  EXPECT_EQ(device_->SelectedDevicePath(), "\\\\.\\QrixM41TQPLD-0");
  EXPECT_EQ(device_->SelectDevice(32), kDeviceIndexOutOfRange);
  EXPECT_EQ(device_->SelectDeviceAndInit(-1), kDeviceIndexOutOfRange);
  EXPECT_EQ(device_->SelectedDevicePath(), "\\\\.\\QrixM41TQPLD-0");
}

TEST_F(ModelControl, SelectingAnotherInstanceRunsItsStartUp) {
  Reset(2);
  CQuorixM41TQPLDSdk device(Emulator());
  // Reset(2) leaves instances 0 and 1 present, so instance 2 is absent.
  EXPECT_EQ(device.IsDevicePresent(1), 1);
  EXPECT_EQ(device.IsDevicePresent(2), 0);
  EXPECT_EQ(device.SelectDeviceAndInit(1), kDeviceOk);
  EXPECT_EQ(device.GetDeviceIndex(), 1);
  // Selecting instance 1 runs its whole startup there, followed by three more writes.
  EXPECT_EQ(SensorWrites(1).size(), ExpectedStartup().size() + 3);  // + window + trigger mode
  // Enumeration keeps the selection.
  device.EnumerateDevices();
  EXPECT_EQ(device.GetDeviceIndex(), 1);
}

TEST_F(ModelControl, WithoutACameraEverythingFailsQuietly) {
  Reset(0);
  CQuorixM41TQPLDSdk device(Emulator());
  // With Reset(0) no instance is present, and every call below fails instead of reaching a device.
  for (int32_t i = 0; i < 32; ++i) EXPECT_EQ(device.IsDevicePresent(i), 0);
  uint8_t value = 1;
  EXPECT_EQ(device.WriteSensorRegister(5, 1), 0);
  EXPECT_EQ(device.ReadControllerRegister(7, value), 0);
  EXPECT_EQ(device.ReadSromId(0, value), 0);
  EXPECT_EQ(device.WriteSromId(0, 1), 0);
  EXPECT_EQ(device.SetGain(100), 0);
  EXPECT_EQ(device.CaptureOne(), kDeviceNoHandle);
}

}  // namespace
}  // namespace quorix
