#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "camera/quorix.h"

namespace quorix {
namespace {

TEST(ErrorHistory, KeepsTheTwentyNewestNewestFirst) {
  ErrorHistory history;
  EXPECT_EQ(history.Pop(), 0);
  for (int32_t error = 1; error <= 25; ++error) history.Push(error);
  for (int32_t expected = 25; expected > 5; --expected) EXPECT_EQ(history.Pop(), expected);
  EXPECT_EQ(history.Pop(), 0);
}

struct WindowCase {
  int32_t width, height, x, y, sub_sample;
  bool valid;
};

class CaptureWindowCheck : public testing::TestWithParam<WindowCase> {};

TEST_P(CaptureWindowCheck, AcceptsOnlyWindowsInsideTheSensor) {
  const WindowCase c = GetParam();
  CQuorix camera;
  camera.capture_window.effective_width = c.width;
  camera.capture_window.effective_height = c.height;
  camera.capture_window.horizontal_start = c.x;
  camera.capture_window.vertical_start = c.y;
  camera.sub_sample = c.sub_sample;
  EXPECT_EQ(camera.CheckCaptureWindow(), c.valid ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CaptureWindowCheck,
    testing::Values(WindowCase{1360, 1024, 0, 0, 0, true}, WindowCase{0, 0, 1360, 1024, 0, true},
                    WindowCase{1400, 1024, 0, 0, 0, false}, WindowCase{1360, 1025, 0, 0, 0, false},
                    WindowCase{1300, 1024, 100, 0, 0, false}, WindowCase{-1, 10, 0, 0, 0, false},
                    WindowCase{10, 10, 0, -1, 0, false}, WindowCase{640, 480, 0, 0, 4, true},
                    WindowCase{640, 480, 0, 0, 1, false}, WindowCase{640, 480, 0, 0, 19, false}));

// The section outlives one camera: a second process sees the slot the first one claimed.
int RunPeer(int32_t slot) {
#if defined(_WIN32)
  const std::string command = "section_peer.exe " + std::to_string(slot);
#else
  const std::string command = "./section_peer " + std::to_string(slot);
#endif
  const int status = std::system(command.c_str());
#if defined(_WIN32)
  return status;
#else
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
}

TEST(SharedSection, ASecondProcessSeesAClaimedSlotUntilItIsReleased) {
  CQuorix camera;
  camera.Initialize(nullptr);  // maps the section even when no device object can be made
  ASSERT_NE(camera.shared_section().view(), nullptr);
  const DeviceSlot* slot = camera.shared_section().Slot(5);
  ASSERT_EQ(reinterpret_cast<const char*>(slot),
            static_cast<const char*>(camera.shared_section().view()) + 2081792 + 5 * 152);
  ASSERT_EQ(camera.ClaimDeviceSlot(5), 1);
  EXPECT_STREQ(slot->owner_name, "QuorixSdk_M41RZ_PLD.dll");
  EXPECT_EQ(RunPeer(5), 0);
  EXPECT_EQ(camera.ReleaseDeviceSlot(5), 1);
  EXPECT_EQ(slot->owner_module, 0u);
  EXPECT_EQ(RunPeer(5), 1);
  EXPECT_EQ(camera.shared_section().Slot(32), nullptr);
  EXPECT_EQ(camera.ClaimDeviceSlot(-1), 0);
}

TEST(SharedSection, ReleaseLeavesAnotherOwnersSlotAlone) {
  CQuorix camera;
  camera.Initialize(nullptr);
  DeviceSlot* slot = camera.shared_section().Slot(6);
  ASSERT_NE(slot, nullptr);
  ASSERT_EQ(camera.ClaimDeviceSlot(6), 1);
  slot->owner_module += 1;  // as if another process had claimed it
  EXPECT_EQ(camera.ReleaseDeviceSlot(6), 1);
  EXPECT_STREQ(slot->owner_name, "QuorixSdk_M41RZ_PLD.dll");
  slot->owner_module -= 1;
  EXPECT_EQ(camera.ReleaseDeviceSlot(6), 1);
  EXPECT_STREQ(slot->owner_name, "");
}

}  // namespace
}  // namespace quorix
