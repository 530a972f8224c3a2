// Choosing, naming and setting up cameras through the C API, against emulated cameras.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "QuorixEmu.h"
#include "QuorixSdk.h"
#include "helper_program.h"
#include "message_window.h"
#include "scoped_environment.h"
#include "scratch_settings.h"

namespace {

using quorix::test::MessageWindow;
using quorix::test::RunHelperProgram;
using quorix::test::ScopedEnvironment;

// Milliseconds of real time that ExpectRecorded and ExpectPostedOnly wait for the error message; a
// failure whose message has not reached the window by then fails the assertion.
constexpr int32_t kWait = 2000;
// Stride of one entry in the buffers that Quorix_EnumDevice and Quorix_EnumDeviceW fill: entry k
// starts at k * kEntry. The tests size these buffers for 32 entries.
constexpr int32_t kEntry = 256;

// Copies each wide character into one char, keeping only its low byte, up to the terminating zero.
// This only gives a faithful result for characters that fit in a char, which holds for the plain
// camera names compared here.
std::string Narrow(const QuorixWChar* text) {
  std::string out;
  for (; *text != 0; ++text) out.push_back(static_cast<char>(*text));
  return out;
}

// Gives each test one camera handle whose notifications go to window_, over an emulated camera set
// that Open can rebuild in the middle of a test.
class Device : public testing::Test {
 protected:
  // Every test starts from an empty settings store: nothing a previous camera saved applies.
  quorix::test::ScratchSettings store_;

  // A single emulated camera at instance 0. Tests that need another layout call Open again, which
  // first releases this handle.
  void SetUp() override { Open(1); }
  // Release must return 1. A test that reopened the camera through Open is checked on its last
  // handle only.
  void TearDown() override {
    if (camera_ != 0) {
      EXPECT_EQ(Quorix_Release(camera_), 1);
    }
  }

  // Emulated cameras at instances 0..cameras-1, then plugged as `extra` says, then a new camera.
  void Open(int32_t cameras, std::vector<int32_t> extra = {}) {
    // The earlier handle is released before the emulation is reconfigured, so a test never holds
    // two handles. Its result is not checked here.
    if (camera_ != 0) Quorix_Release(camera_);
    // Replaces the emulated cameras with instances 0..cameras-1. For example, Open(0, {3}) first
    // gives no camera at all and then plugs instance 3 alone.
    ASSERT_EQ(QuorixEmu_Configure(cameras), 1);
    // The speed multiplies camera time against real time. At 50, the 6000 ms frame wait of camera
    // time passes in 120 ms of real time.
    ASSERT_EQ(QuorixEmu_SetSpeed(50.0), 1);
    // Plug(instance, 1) adds a camera at that instance. Plug(instance, 0), used further down,
    // removes it.
    for (int32_t instance : extra) QuorixEmu_Plug(instance, 1);
    // The handle is made only after plugging, so its initialisation meets the cameras exactly as
    // the test laid them out.
    camera_ = Quorix_Initialize(window_.handle());
    ASSERT_NE(camera_, 0);
    // A new handle must have nothing in its error history. This check also pops any error that
    // initialisation recorded.
    ASSERT_EQ(Quorix_GetLastError(camera_), 0);
  }

  // The failure was recorded and posted.
  void ExpectRecorded(int32_t error) {
    // Quorix_GetLastError pops the newest error, and TakeErrors in emulated_camera.h relies on
    // that. So each check consumes the error it verified, and the next case starts from an empty
    // history.
    const auto message = window_.Next(kWait);
    ASSERT_TRUE(message.has_value()) << error;
    EXPECT_EQ(message->message, static_cast<uint32_t>(QUORIX_MSG_ERROR));
    EXPECT_EQ(message->lparam, error);
    EXPECT_EQ(Quorix_GetLastError(camera_), error);
  }
  // The failure was posted without being recorded.
  void ExpectPostedOnly(int32_t error) {
    // Only lparam is compared here, not the message id. The history must stay empty.
    const auto message = window_.Next(kWait);
    ASSERT_TRUE(message.has_value()) << error;
    EXPECT_EQ(message->lparam, error);
    EXPECT_EQ(Quorix_GetLastError(camera_), 0);
  }
  void ExpectNothingReported() {
    // Next(0) does not wait, so this only catches a message that is already queued.
    EXPECT_FALSE(window_.Next(0).has_value());
    EXPECT_EQ(Quorix_GetLastError(camera_), 0);
  }

  MessageWindow window_;
  // 0 means no handle. TearDown skips the release in that case.
  QuorixHandle camera_ = 0;
};

TEST_F(Device, InitialisationSetsUpTheSensorWithoutReportingAnything) {
  EXPECT_EQ(QuorixEmu_ReadSensorRegister(0, 20), 31);  // last write of the start-up sequence
  EXPECT_EQ(QuorixEmu_ReadSensorRegister(0, 6), 0);    // gain 512
  EXPECT_EQ(QuorixEmu_ReadSensorRegister(0, 7), 8);
  EXPECT_EQ(QuorixEmu_ReadSensorRegister(0, 158), 0);  // exposure 64
  EXPECT_EQ(QuorixEmu_ReadSensorRegister(0, 159), 1);
  // Controller registers 0..2 form a 24-bit little-endian number. 1392640 = 1360 × 1024, one byte
  // per pixel of the full sensor.
  const int32_t length = QuorixEmu_ReadControllerRegister(0, 0) |
                         QuorixEmu_ReadControllerRegister(0, 1) << 8 |
                         QuorixEmu_ReadControllerRegister(0, 2) << 16;
  EXPECT_EQ(length, 1392640);
  // Closing twice is not an error: both calls return 1, and neither one posts or records anything.
  EXPECT_EQ(Quorix_Close(camera_), 1);
  EXPECT_EQ(Quorix_Close(camera_), 1);
  ExpectNothingReported();
}

TEST_F(Device, EnumerationAndNamesOfASingleCameraAtInstanceThree) {
  Open(0, {3});
  // Filled with 'x' so the test can see which bytes the call wrote and which it left alone.
  std::vector<char> entries(32 * kEntry, 'x');
  // Returns the number of cameras found, here 1 (emulation_probe exits with this same count).
  // Entry 0 holds the name of the camera that was found.
  EXPECT_EQ(Quorix_EnumDevice(camera_, entries.data()), 1);
  EXPECT_STREQ(entries.data(), "QuorixM41RZ-PLD_01");
  // The first byte of entries 1..9 is zeroed even though no camera fills them.
  for (int entry = 1; entry < 10; ++entry) EXPECT_EQ(entries[entry * kEntry], '\0') << entry;
  EXPECT_EQ(entries[10 * kEntry], 'x');  // only up to ten entries are blanked

  std::vector<QuorixWChar> wide(32 * kEntry, 'x');
  // Same layout as the narrow buffer, counted in QuorixWChar units instead of bytes.
  EXPECT_EQ(Quorix_EnumDeviceW(camera_, wide.data()), 1);
  EXPECT_EQ(Narrow(wide.data()), "QuorixM41RZ-PLD_01");
  for (int entry = 1; entry < 10; ++entry) EXPECT_EQ(wide[entry * kEntry], 0) << entry;
  EXPECT_EQ(wide[10 * kEntry], 'x');

  char name[64];
  // Naming by number: instance 3 gets the suffix _04, one more than the number, while the
  // enumerated entry above reads _01.
  EXPECT_EQ(Quorix_GetDeviceName(camera_, 3, name, sizeof name), 1);
  EXPECT_STREQ(name, "QuorixM41RZ-PLD_04");
  QuorixWChar wide_name[64];
  EXPECT_EQ(Quorix_GetDeviceNameW(camera_, 3, wide_name, 64), 1);
  EXPECT_EQ(Narrow(wide_name), "QuorixM41RZ-PLD_04");
  ExpectNothingReported();

  // A camera that another program holds refuses the open and counts as absent.
  QuorixEmu_InjectFault(3, QUORIX_EMU_FAULT_REFUSE_OPEN, -1);
  // With the open refused, enumeration finds no camera, returns 0 and blanks entry 0 anyway.
  EXPECT_EQ(Quorix_EnumDevice(camera_, entries.data()), 0);
  EXPECT_EQ(entries[0], '\0');
  EXPECT_EQ(Quorix_GetDeviceName(camera_, 3, name, sizeof name), 0);
  ExpectRecorded(QUORIX_ERR_NOT_PRESENT);
}

TEST_F(Device, NamingErrors) {
  struct Case {
    int32_t number, length;
    bool null_buffer;
    int32_t error;
  };
  // Length 14 is refused, while NamesAreCutToTheGivenLength accepts 15 and 16 with a shortened
  // name. Numbers 32 and -1 fall outside 0..31. Number 2 is in range but has no camera, so it
  // gives NOT_PRESENT instead of INVALID_ARGUMENT.
  const Case cases[] = {{0, 14, false, QUORIX_ERR_INVALID_ARGUMENT},
                        {32, 64, false, QUORIX_ERR_INVALID_ARGUMENT},
                        {-1, 64, false, QUORIX_ERR_INVALID_ARGUMENT},
                        {0, 64, true, QUORIX_ERR_INVALID_ARGUMENT},
                        {2, 64, false, QUORIX_ERR_NOT_PRESENT}};
  for (const Case& c : cases) {
    char name[64];
    QuorixWChar wide[64];
    // The narrow and wide calls must each record and post the same error for every case.
    EXPECT_EQ(Quorix_GetDeviceName(camera_, c.number, c.null_buffer ? nullptr : name, c.length), 0);
    ExpectRecorded(c.error);
    EXPECT_EQ(Quorix_GetDeviceNameW(camera_, c.number, c.null_buffer ? nullptr : wide, c.length),
              0);
    ExpectRecorded(c.error);
  }
  // A null enumeration buffer is rejected just like a null name buffer.
  EXPECT_EQ(Quorix_EnumDevice(camera_, nullptr), 0);
  ExpectRecorded(QUORIX_ERR_INVALID_ARGUMENT);
}

TEST_F(Device, NamesAreCutToTheGivenLength) {
  char name[20];
  std::fill(std::begin(name), std::end(name), 'x');
  // A length of 16 takes the 15 characters of "QuorixM41RZ-PLD" plus the terminating zero.
  // name[16] keeps its 'x', so nothing is written past the given length.
  EXPECT_EQ(Quorix_GetDeviceName(camera_, 0, name, 16), 1);
  EXPECT_STREQ(name, "QuorixM41RZ-PLD");
  EXPECT_EQ(name[16], 'x');
  QuorixWChar wide[20];
  std::fill(std::begin(wide), std::end(wide), 'x');
  // Counted in wide characters, 15 leaves room for 14 characters and the zero. wide[14] is the
  // terminator and wide[15] stays untouched.
  EXPECT_EQ(Quorix_GetDeviceNameW(camera_, 0, wide, 15), 1);
  EXPECT_EQ(Narrow(wide), "QuorixM41RZ-PL");
  EXPECT_EQ(wide[15], 'x');
}

TEST_F(Device, InstanceTwentyTwoIsNamedNAndTwentyThreeM) {
  Open(0, {22});  // the emulated device file "...-N"
  char name[64];
  EXPECT_EQ(Quorix_GetDeviceName(camera_, 22, name, sizeof name), 1);
  EXPECT_STREQ(name, "QuorixM41RZ-PLD_23");
  // Number 23 is in range, but nothing is plugged there.
  EXPECT_EQ(Quorix_GetDeviceName(camera_, 23, name, sizeof name), 0);
  ExpectRecorded(QUORIX_ERR_NOT_PRESENT);
}

TEST_F(Device, CameraInfo) {
  QuorixCameraInfo info{};
  // One byte short of the 36 that the next call accepts. The short size is refused as a memory
  // error, not as an invalid argument.
  info.size = 35;
  EXPECT_EQ(Quorix_GetCameraInfo(camera_, &info), 0);
  ExpectRecorded(QUORIX_ERR_MEMORY);
  EXPECT_EQ(Quorix_GetCameraInfo(camera_, nullptr), 0);
  ExpectRecorded(QUORIX_ERR_INVALID_ARGUMENT);
  info.size = 36;
  // Set to a nonzero value so the test can show that the call writes 0 into both reserved fields.
  info.reserved0 = info.reserved1 = 7;
  EXPECT_EQ(Quorix_GetCameraInfo(camera_, &info), 1);
  // The call leaves the caller's size as it was.
  EXPECT_EQ(info.size, 36u);
  EXPECT_EQ(info.width, 1360);
  EXPECT_EQ(info.height, 1024);
  EXPECT_EQ(info.gain_min, 0);
  EXPECT_EQ(info.gain_max, 1023);
  EXPECT_EQ(info.reserved0, 0);
  EXPECT_EQ(info.reserved1, 0);
  EXPECT_EQ(info.exposure_min, 3);
  EXPECT_EQ(info.exposure_max, 1070);
}

TEST_F(Device, SelectingACameraSetsItUpAndAnAbsentOneKeepsTheOld) {
  Open(2);
  ASSERT_EQ(Quorix_SetMirrorH(camera_, 1), 1);
  ASSERT_EQ(Quorix_SetMirrorV(camera_, 1), 1);
  // The second camera has not been set up by initialisation; only instance 0 was.
  EXPECT_EQ(QuorixEmu_ReadSensorRegister(1, 20), 0);
  EXPECT_EQ(Quorix_SetDeviceNumber(camera_, 1), 1);
  // Instance 1 ran its start-up and received the analog values (nothing stored: the defaults).
  EXPECT_EQ(QuorixEmu_ReadSensorRegister(1, 20), 31);
  EXPECT_EQ(QuorixEmu_ReadSensorRegister(1, 7), 8);
  EXPECT_EQ(QuorixEmu_ReadSensorRegister(1, 159), 1);
  // Mirrors follow the device: the horizontal flag stays, selection clears the vertical one.
  EXPECT_EQ(Quorix_GetMirrorH(camera_), 1);
  EXPECT_EQ(Quorix_GetMirrorV(camera_), 0);
  // The variant byte of the new camera was read.
  bool variant_read = false;
  uint8_t block[64];
  // GetCommand copies the i-th command block sent to instance 1 and stops returning 1 after the
  // last one. variant_read stays true once any block matches.
  for (int32_t i = 0; QuorixEmu_GetCommand(1, i, block) == 1; ++i) {
    variant_read |= block[0] == 0x41 && block[4] == 0x1E && block[5] == 0xB0;
  }
  EXPECT_TRUE(variant_read);

  // 2 has no camera, and 32 and -1 are out of range. Unlike the naming calls, all three give
  // NOT_PRESENT.
  for (int32_t absent : {2, 32, -1}) {
    EXPECT_EQ(Quorix_SetDeviceNumber(camera_, absent), 0);
    ExpectRecorded(QUORIX_ERR_NOT_PRESENT);
  }
  // Register writes still reach instance 1 and not instance 0, which shows the refused selections
  // left the earlier one in place.
  EXPECT_EQ(Quorix_WriteRegister(camera_, 5, 9), 1);
  EXPECT_EQ(QuorixEmu_ReadSensorRegister(1, 5), 9);
  EXPECT_EQ(QuorixEmu_ReadSensorRegister(0, 5), 0);
}

TEST_F(Device, SensorRegisterAccessCutsNumberAndValue) {
  int32_t valid = -1;
  // The register number is cut to 8 bits (0x105 to 5). The 6-bit sensor register keeps 0x12345 &
  // 0x3F = 0x05.
  EXPECT_EQ(Quorix_WriteRegister(camera_, 0x105, 0x12345), 1);
  EXPECT_EQ(QuorixEmu_ReadSensorRegister(0, 5), 0x05);  // a 6-bit register
  // The read returns the written value cut to 16 bits (0x2345), not the 0x05 the sensor kept.
  EXPECT_EQ(Quorix_ReadRegister(camera_, 5, &valid), 0x2345);
  EXPECT_EQ(valid, 1);
  EXPECT_EQ(Quorix_WriteRegisterEx(camera_, 0x105, 0x12345), 1);
  EXPECT_EQ(Quorix_ReadRegisterEx(camera_, 0x305, &valid), 0x12345);
  // After the Ex write, the plain read returns the full 0x12345 without cutting it to 16 bits.
  EXPECT_EQ(Quorix_ReadRegister(camera_, 5, nullptr), 0x12345);
  ExpectNothingReported();

  // 200 (0x1C8 cut to 8 bits) is in the gap of the sensor's register map.
  EXPECT_EQ(Quorix_ReadRegister(camera_, 0x1C8, &valid), 0);
  EXPECT_EQ(valid, 0);
  ExpectRecorded(QUORIX_ERR_DEVICE_REQUEST);
  EXPECT_EQ(Quorix_ReadRegisterEx(camera_, 200, nullptr), 0);
  ExpectRecorded(QUORIX_ERR_DEVICE_REQUEST);
  EXPECT_EQ(Quorix_WriteRegisterEx(camera_, 200, 1), 0);
  ExpectRecorded(QUORIX_ERR_DEVICE_REQUEST);
  // The fault is injected on instance 0, the selected camera, and makes the next write fail.
  QuorixEmu_InjectFault(0, QUORIX_EMU_FAULT_REFUSE_OPEN, 1);
  EXPECT_EQ(Quorix_WriteRegister(camera_, 5, 1), 0);
  ExpectRecorded(QUORIX_ERR_DEVICE_REQUEST);
}

TEST_F(Device, EepromIdentifierArea) {
  EXPECT_EQ(Quorix_WriteSromID(camera_, 3, 0x1AB), 1);
  // Identifier index 3 lands at EEPROM address 0x1803, and the value is cut to 8 bits (0x1AB to
  // 0xAB).
  EXPECT_EQ(QuorixEmu_ReadEeprom(0, 0x1803), 0xAB);
  int32_t valid = -1;
  EXPECT_EQ(Quorix_ReadSromID(camera_, 3, &valid), 0xAB);
  EXPECT_EQ(valid, 1);
  ExpectNothingReported();

  // Index 256 is refused, and so is -1 below. Both are reported as NOT_READY and only posted, not
  // recorded.
  EXPECT_EQ(Quorix_ReadSromID(camera_, 256, &valid), 0);
  EXPECT_EQ(valid, 0);
  ExpectPostedOnly(QUORIX_ERR_NOT_READY);
  EXPECT_EQ(Quorix_WriteSromID(camera_, -1, 1), 0);
  ExpectPostedOnly(QUORIX_ERR_NOT_READY);
  QuorixEmu_Plug(0, 0);
  EXPECT_EQ(Quorix_ReadSromID(camera_, 3, nullptr), 0);
  ExpectPostedOnly(QUORIX_ERR_NOT_READY);
  EXPECT_EQ(Quorix_WriteSromID(camera_, 3, 1), 0);
  ExpectPostedOnly(QUORIX_ERR_NOT_READY);
}

TEST_F(Device, IoPort) {
  EXPECT_EQ(Quorix_SetIOPort(camera_, 0x15A), 1);
  // The port value is cut to 8 bits (0x15A to 0x5A) and lands in controller register 7.
  EXPECT_EQ(QuorixEmu_ReadControllerRegister(0, 7), 0x5A);
  uint8_t port = 0;
  EXPECT_EQ(Quorix_GetIOPort(camera_, &port), 1);
  EXPECT_EQ(port, 0x5A);
  ExpectNothingReported();
  EXPECT_EQ(Quorix_GetIOPort(camera_, nullptr), 0);
  ExpectPostedOnly(QUORIX_ERR_INVALID_ARGUMENT);
  QuorixEmu_Plug(0, 0);
  // When the camera is unplugged, the read still returns 1 and reports 0. The write fails but
  // reports nothing.
  EXPECT_EQ(Quorix_GetIOPort(camera_, &port), 1);  // a failed read still succeeds, with 0
  EXPECT_EQ(port, 0);
  EXPECT_EQ(Quorix_SetIOPort(camera_, 1), 0);
  ExpectNothingReported();
}

TEST_F(Device, ClockIsReadFromTheCameraAndSetForTheNextCapture) {
  int32_t valid = -1;
  EXPECT_EQ(Quorix_GetHalfClock(camera_, &valid), 0);
  EXPECT_EQ(valid, 1);
  EXPECT_EQ(Quorix_SetHalfClock(camera_, 2), 1);
  // Setting the clock returns 1 without writing controller register 15 now; per the test's name it
  // is set for the next capture.
  EXPECT_EQ(QuorixEmu_ReadControllerRegister(0, 15), 0);
  ExpectNothingReported();
  QuorixEmu_Plug(0, 0);
  // Unplugged, the read returns 0 with valid 0 and only posts NOT_READY.
  EXPECT_EQ(Quorix_GetHalfClock(camera_, &valid), 0);
  EXPECT_EQ(valid, 0);
  ExpectPostedOnly(QUORIX_ERR_NOT_READY);
  EXPECT_EQ(Quorix_GetHalfClock(camera_, nullptr), 0);
  ExpectPostedOnly(QUORIX_ERR_NOT_READY);
}

TEST_F(Device, MirrorsAndAutoIris) {
  // Any nonzero value turns the mirror on; GetMirrorH reports 5 as 1.
  EXPECT_EQ(Quorix_SetMirrorH(camera_, 5), 1);
  EXPECT_EQ(Quorix_GetMirrorH(camera_), 1);
  EXPECT_EQ(Quorix_SetMirrorV(camera_, 1), 1);
  EXPECT_EQ(Quorix_GetMirrorV(camera_), 1);
  EXPECT_EQ(Quorix_SetMirrorH(camera_, 0), 1);
  EXPECT_EQ(Quorix_GetMirrorH(camera_), 0);
  for (int32_t mode : {0, 1, 2}) {
    EXPECT_EQ(Quorix_SetAutoIris(camera_, mode), 1);
    int32_t valid = 0;
    EXPECT_EQ(Quorix_GetAutoIris(camera_, &valid), mode);
    EXPECT_EQ(valid, 1);
  }
  ExpectNothingReported();
  for (int32_t mode : {3, -1}) {
    // Modes outside 0..2 are refused with a posted INVALID_ARGUMENT, and the last accepted mode
    // (2) stays in place.
    EXPECT_EQ(Quorix_SetAutoIris(camera_, mode), 0);
    ExpectPostedOnly(QUORIX_ERR_INVALID_ARGUMENT);
  }
  EXPECT_EQ(Quorix_GetAutoIris(camera_, nullptr), 2);
}

TEST_F(Device, ColourModeSubSamplingAndWaitTime) {
  // Pairs each accepted bit depth with what GetColorMode reports back. For 16, 48 and 64 that
  // differs from the bits that were set.
  const std::pair<int32_t, int32_t> modes[] = {{8, 8},   {16, 10}, {24, 24},
                                               {32, 32}, {48, 42}, {64, 58}};
  for (const auto& [bits, reported] : modes) {
    EXPECT_EQ(Quorix_SetColorMode(camera_, bits), 1);
    EXPECT_EQ(Quorix_GetColorMode(camera_), reported);
  }
  // 12 is not among the accepted depths. The refusal is recorded, and the last accepted mode
  // (reported as 58) remains.
  EXPECT_EQ(Quorix_SetColorMode(camera_, 12), 0);
  ExpectRecorded(QUORIX_ERR_INVALID_ARGUMENT);
  EXPECT_EQ(Quorix_GetColorMode(camera_), 58);

  // Sub-sampling 1 and a wait time of -1 are refused without posting or recording anything, which
  // the closing ExpectNothingReported confirms.
  EXPECT_EQ(Quorix_SetSubSample(camera_, 1), 0);
  EXPECT_EQ(Quorix_SetSubSample(camera_, 0), 1);
  EXPECT_EQ(Quorix_GetSubSample(camera_), 0);
  EXPECT_EQ(Quorix_GetWaitTime(camera_), 1);  // the first run's stored wait time
  EXPECT_EQ(Quorix_SetWaitTime(camera_, -1), 0);
  EXPECT_EQ(Quorix_SetWaitTime(camera_, 0), 1);
  EXPECT_EQ(Quorix_GetWaitTime(camera_), 0);
  ExpectNothingReported();
}

// The emulation switch of a process that never calls QuorixEmu_Configure.
int CamerasSeenWithEmulation(const char* value) {
  // The variable is set only while this object lives. The helper program inherits it and exits
  // with the number of cameras it enumerated.
  const ScopedEnvironment emulation("QUORIX_EMULATION", value);
  return RunHelperProgram("emulation_probe", {});
}

TEST(Emulation, TheEnvironmentSwitchesItOnWithItsCameraCount) {
  // The variable's number decides how many cameras the helper process sees, including none for
  // "0".
  EXPECT_EQ(CamerasSeenWithEmulation("3"), 3);
  EXPECT_EQ(CamerasSeenWithEmulation("0"), 0);
}

TEST(DeviceExports, UnknownHandlesGetTheirUnknownValue) {
  // Each of these calls must return 0 for a handle that does not exist. This test uses no fixture,
  // so no handle is open.
  const std::function<int32_t(QuorixHandle)> calls[] = {
      [](QuorixHandle h) { return Quorix_SetDeviceNumber(h, 0); },
      [](QuorixHandle h) { return Quorix_EnumDevice(h, nullptr); },
      [](QuorixHandle h) { return Quorix_EnumDeviceW(h, nullptr); },
      [](QuorixHandle h) { return Quorix_GetDeviceName(h, 0, nullptr, 64); },
      [](QuorixHandle h) { return Quorix_GetDeviceNameW(h, 0, nullptr, 64); },
      [](QuorixHandle h) { return Quorix_GetCameraInfo(h, nullptr); },
      [](QuorixHandle h) { return Quorix_SetColorMode(h, 8); },
      [](QuorixHandle h) { return Quorix_SetSubSample(h, 0); },
      [](QuorixHandle h) { return Quorix_SetWaitTime(h, 0); },
      [](QuorixHandle h) { return Quorix_SetHalfClock(h, 0); },
      [](QuorixHandle h) { return Quorix_GetHalfClock(h, nullptr); },
      [](QuorixHandle h) { return Quorix_SetMirrorH(h, 1); },
      [](QuorixHandle h) { return Quorix_GetMirrorH(h); },
      [](QuorixHandle h) { return Quorix_SetMirrorV(h, 1); },
      [](QuorixHandle h) { return Quorix_GetMirrorV(h); },
      [](QuorixHandle h) { return Quorix_SetAutoIris(h, 1); },
      [](QuorixHandle h) { return Quorix_GetAutoIris(h, nullptr); },
      [](QuorixHandle h) { return Quorix_ReadRegister(h, 1, nullptr); },
      [](QuorixHandle h) { return Quorix_ReadRegisterEx(h, 1, nullptr); },
      [](QuorixHandle h) { return Quorix_WriteRegister(h, 1, 1); },
      [](QuorixHandle h) { return Quorix_WriteRegisterEx(h, 1, 1); },
      [](QuorixHandle h) { return Quorix_ReadSromID(h, 0, nullptr); },
      [](QuorixHandle h) { return Quorix_WriteSromID(h, 0, 0); },
      [](QuorixHandle h) { return Quorix_GetIOPort(h, nullptr); },
      [](QuorixHandle h) { return Quorix_SetIOPort(h, 0); },
  };
  for (QuorixHandle handle : {0, 1, -1}) {
    for (const auto& call : calls) EXPECT_EQ(call(handle), 0);
    // These getters return -1 instead of 0 for an unknown handle.
    EXPECT_EQ(Quorix_GetColorMode(handle), -1);
    EXPECT_EQ(Quorix_GetSubSample(handle), -1);
    EXPECT_EQ(Quorix_GetWaitTime(handle), -1);
  }
  // Nothing is posted to any window on this thread, since an unknown handle has no window to
  // report to.
  EXPECT_FALSE(MessageWindow::NextOnThread(0).has_value());
}

}  // namespace
