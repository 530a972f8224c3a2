#include <gtest/gtest.h>

#include <random>
#include <string>

#include "camera/quorix.h"
#include "emulator/emulated_device_port.h"
#include "helper_program.h"
#include "platform/module.h"
#include "platform/shared_memory.h"
#include "scoped_environment.h"
#include "scratch_settings.h"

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

// Claims of emulated cameras: a second process sees them only when both name the same scope.
int RunPeer(int32_t slot) {
  return test::RunHelperProgram("section_peer", {std::to_string(slot)});
}

// A scope of this test process alone, so that runs side by side stay apart.
std::string UniqueScope() {
  std::random_device random;
  return "section-test-" + std::to_string(random()) + "-" + std::to_string(random());
}

class SharedSection : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(EmulatorPort().Configure(1)); }
  test::ScratchSettings store_;
};

TEST_F(SharedSection, ASecondProcessSeesAClaimInTheirSharedScopeUntilItIsReleased) {
  const std::string scope = UniqueScope();
  test::ScopedEnvironment environment(CSharedSection::kScopeVariable, scope);
  CQuorix camera;
  ASSERT_EQ(camera.Initialize(nullptr), 1);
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
  platform::RemoveSharedMemoryName(CSharedSection::ScopeSectionName(scope));
}

TEST_F(SharedSection, WithoutAScopeClaimsStayInsideTheProcess) {
  CQuorix first;
  CQuorix second;
  ASSERT_EQ(first.Initialize(nullptr), 1);
  ASSERT_EQ(second.Initialize(nullptr), 1);
  ASSERT_EQ(first.ClaimDeviceSlot(5), 1);
  // Another camera object of this process sees the claim; another process does not.
  EXPECT_STREQ(second.shared_section().Slot(5)->owner_name, "QuorixSdk_M41RZ_PLD.dll");
  EXPECT_EQ(RunPeer(5), 1);
  EXPECT_EQ(first.ReleaseDeviceSlot(5), 1);
  EXPECT_STREQ(second.shared_section().Slot(5)->owner_name, "");
}

TEST_F(SharedSection, AScopeNameThatIsNotValidFailsInitialisation) {
  for (const std::string& scope : {std::string("a/b"), std::string("back\\slash"),
                                   std::string("space d"), std::string(65, 'a')}) {
    test::ScopedEnvironment environment(CSharedSection::kScopeVariable, scope);
    CQuorix camera;
    EXPECT_EQ(camera.Initialize(nullptr), 0) << scope;
    EXPECT_EQ(camera.GetLastError(), QUORIX_ERR_MEMORY) << scope;
  }
  EXPECT_EQ(CSharedSection::ScopeSectionName("ok.Name_1-2"),
            "QuorixEmu.ok.Name_1-2.VELMAT_USBCAMERA");
  EXPECT_EQ(CSharedSection::ScopeSectionName(std::string(64, 'a')).size(), 64u + 27u);
}

TEST_F(SharedSection, ACameraWithoutAWindowClaimsWithAValueNoWindowHandleHas) {
  CQuorix first;
  CQuorix second;
  for (const CQuorix* camera : {&first, &second}) {
    const uint64_t owner = CSharedSection::WindowlessOwner(camera);
    EXPECT_NE(owner >> 32, 0u);           // not a window handle of 64-bit Windows
    EXPECT_NE(owner >> 32, 0xFFFFFFFFu);  // nor a sign-extended one
    EXPECT_GE(owner, uint64_t{1} << 48);  // nor an address of a Linux message window
  }
  EXPECT_NE(CSharedSection::WindowlessOwner(&first), CSharedSection::WindowlessOwner(&second));
  ASSERT_EQ(first.Initialize(nullptr), 1);
  ASSERT_EQ(second.Initialize(nullptr), 1);
  const DeviceSlot* slot = first.shared_section().Slot(4);
  ASSERT_EQ(first.ClaimDeviceSlot(4), 1);
  EXPECT_EQ(slot->owner_window, CSharedSection::WindowlessOwner(&first));
  EXPECT_EQ(slot->owner_module, platform::ProcessModuleHandle());
  // The other windowless camera neither takes nor frees it; its owner does.
  EXPECT_EQ(second.ClaimDeviceSlot(4), 0);
  EXPECT_EQ(second.ReleaseDeviceSlot(4), 1);
  EXPECT_TRUE(second.shared_section().IsHeld(4));
  EXPECT_EQ(first.ReleaseDeviceSlot(4), 1);
  EXPECT_FALSE(second.shared_section().IsHeld(4));
  EXPECT_EQ(slot->owner_window, 0u);
  EXPECT_EQ(second.ClaimDeviceSlot(4), 1);
  EXPECT_EQ(second.ReleaseDeviceSlot(4), 1);
}

#if !defined(_WIN32)
// Linux, where the slot names the process id: a claim left by a process that ended while it
// streamed is taken over, whichever kind of owner left it; a claim of a live process is not.
TEST_F(SharedSection, AClaimOfAnEndedProcessIsTakenOverWhateverItsOwner) {
  CQuorix camera;
  ASSERT_EQ(camera.Initialize(nullptr), 1);
  DeviceSlot* slot = camera.shared_section().Slot(3);
  ASSERT_NE(slot, nullptr);
  constexpr uint64_t kEndedProcess = 4194305;  // above the largest process id Linux hands out
  for (const uint64_t stale_owner : {uint64_t{0x1234}, CSharedSection::WindowlessOwner(slot)}) {
    slot->owner_window = stale_owner;
    slot->owner_module = kEndedProcess;
    EXPECT_FALSE(camera.shared_section().IsHeld(3));
    ASSERT_EQ(camera.ClaimDeviceSlot(3), 1);
    EXPECT_EQ(slot->owner_window, camera.SlotOwnerValue());
    EXPECT_EQ(slot->owner_module, platform::ProcessModuleHandle());
    EXPECT_STREQ(slot->owner_name, "QuorixSdk_M41RZ_PLD.dll");
    ASSERT_EQ(camera.ReleaseDeviceSlot(3), 1);

    slot->owner_window = stale_owner;
    slot->owner_module = platform::ProcessModuleHandle();  // alive
    EXPECT_TRUE(camera.shared_section().IsHeld(3));
    EXPECT_EQ(camera.ClaimDeviceSlot(3), 0);
    // A claim in progress (owner set, process not yet) holds the slot too.
    slot->owner_module = 0;
    EXPECT_TRUE(camera.shared_section().IsHeld(3));
    EXPECT_EQ(camera.ClaimDeviceSlot(3), 0);
    *slot = DeviceSlot{};
  }
}
#endif

TEST_F(SharedSection, ReleaseLeavesAnotherOwnersSlotAlone) {
  CQuorix camera;
  ASSERT_EQ(camera.Initialize(nullptr), 1);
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
