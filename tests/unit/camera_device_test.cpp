// Camera-object operations without a device object (an initialisation that failed) and with one.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "camera/quorix.h"
#include "device/quorix_m41_sdk.h"
#include "emulator_fixture.h"

namespace quorix {
namespace {

// One row per operation: its name for failure messages, the call to make on a fresh camera, and
// the value GetLastError must give afterwards.
struct NoDeviceCase {
  std::string name;
  std::function<int32_t(CQuorix&)> call;
  int32_t recorded;  // 0: posted only, nothing recorded
};

// Each call runs on a camera that was never initialised, so it has no device object. Every call
// must return 0. The first eight rows also expect error 1 to be recorded; the rest only post and
// leave 0.
TEST(CameraWithoutDevice, OperationsThatNeedTheDeviceReportNotReady) {
  QuorixCameraInfo info{};
  info.size = sizeof info;
  // The lambdas capture names and port by reference, so the calls get real buffers and can fail
  // only because there is no device.
  char names[32 * 256];
  uint8_t port = 0;
  const NoDeviceCase cases[] = {
      {"SetDeviceNumber", [](CQuorix& c) { return c.SetDeviceNumber(0); }, 1},
      {"EnumDevice", [&](CQuorix& c) { return c.EnumDevice(names); }, 1},
      {"GetDeviceName", [&](CQuorix& c) { return c.GetDeviceName(0, names, 256); }, 1},
      {"GetCameraInfo", [&](CQuorix& c) { return c.GetCameraInfo(&info); }, 1},
      {"ReadRegister", [](CQuorix& c) { return c.ReadRegister(5, nullptr); }, 1},
      {"WriteRegister", [](CQuorix& c) { return c.WriteRegister(5, 1); }, 1},
      {"SetMirrorH", [](CQuorix& c) { return c.SetMirrorH(1); }, 1},
      {"GetMirrorH", [](CQuorix& c) { return c.GetMirrorH(); }, 1},
      {"SetMirrorV", [](CQuorix& c) { return c.SetMirrorV(1); }, 0},
      {"GetMirrorV", [](CQuorix& c) { return c.GetMirrorV(); }, 0},
      {"ReadSromId", [](CQuorix& c) { return c.ReadSromId(0, nullptr); }, 0},
      {"WriteSromId", [](CQuorix& c) { return c.WriteSromId(0, 1); }, 0},
      {"GetIOPort", [&](CQuorix& c) { return c.GetIOPort(&port); }, 0},
      {"SetIOPort", [](CQuorix& c) { return c.SetIOPort(1); }, 0},
      {"GetHalfClock", [](CQuorix& c) { return c.GetHalfClock(nullptr); }, 0},
  };
  for (const NoDeviceCase& c : cases) {
    // A new camera for each case keeps one call's recorded error from showing up in the next
    // case's GetLastError.
    CQuorix camera;
    EXPECT_EQ(c.call(camera), 0) << c.name;
    EXPECT_EQ(camera.GetLastError(), c.recorded) << c.name;
  }
  // Settings that need no device.
  CQuorix camera;
  // These three setters succeed without a device and record no error.
  EXPECT_EQ(camera.SetAutoIris(2), 1);
  EXPECT_EQ(camera.SetHalfClock(7), 1);
  EXPECT_EQ(camera.SetColorMode(24), 1);
  EXPECT_EQ(camera.GetLastError(), 0);
}

class CameraWithDevice : public test::EmulatedCameraTest {};

TEST_F(CameraWithDevice, InitialisationSendsWindowGainAndExposureAndReleaseClosesAll) {
  // The camera lives in a unique_ptr so that reset() can destroy it partway through the test,
  // before the emulator's handle counter is checked.
  auto camera = std::make_unique<CQuorix>();
  ASSERT_EQ(camera->Initialize(nullptr), 1);
  ASSERT_TRUE(camera->HasDevice());
  EXPECT_EQ(camera->GetLastError(), 0);
  EXPECT_EQ(camera->device()->frame_length(), 1392640);
  EXPECT_EQ(camera->analog.global_gain, 512);
  EXPECT_EQ(camera->analog.exposure, 64);
  EXPECT_EQ(camera->filter.bayer_mode, 2);
  EXPECT_EQ(camera->filter.gray_gain_r, 128);
  EXPECT_EQ(Emulator().ReadSensorRegister(0, 7), 8);
  EXPECT_EQ(Emulator().ReadSensorRegister(0, 159), 1);
  camera.reset();
  // Zero open handles after destruction shows that releasing the camera closed every handle it
  // opened.
  EXPECT_EQ(Emulator().GetCounter(0, QUORIX_EMU_COUNTER_OPEN_HANDLES), 0);
}

TEST_F(CameraWithDevice, CloseEndsARunningTransferAndTheCaptureHandle) {
  CQuorix camera;
  ASSERT_EQ(camera.Initialize(nullptr), 1);
  ASSERT_EQ(camera.device()->SetWindow(0, 0, 64, 48, 0), 0);
  ASSERT_EQ(camera.device()->CaptureOne(), kDeviceOk);
  ASSERT_EQ(camera.device()->StartTransfer(), kDeviceOk);
  // Setting continuous mode by hand gives Close a capture state to reset to kCaptureIdle.
  camera.capture_mode = kCaptureContinuous;
  EXPECT_EQ(camera.Close(), 1);
  // A second Close on an already closed camera still returns 1.
  EXPECT_EQ(camera.Close(), 1);
  EXPECT_FALSE(camera.device()->TransferRunning());
  EXPECT_EQ(camera.capture_mode, kCaptureIdle);
  EXPECT_EQ(Emulator().GetCounter(0, QUORIX_EMU_COUNTER_OPEN_HANDLES), 0);
  EXPECT_EQ(camera.GetLastError(), 0);
}

}  // namespace
}  // namespace quorix
