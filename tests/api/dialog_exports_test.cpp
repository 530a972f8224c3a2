// The dialog exports where no dialog can open: unknown handles, and the Linux build, which checks
// the device object and then reports that it has no dialogs. The dialogs themselves are tested
// under Wine in tests/ui.
#include <gtest/gtest.h>

#include "emulated_camera.h"

namespace quorix::test {
namespace {

using DialogExport = int32_t (*)(QuorixHandle, QuorixWindow);
constexpr DialogExport kDialogExports[] = {Quorix_SetImageDlg, Quorix_SetAnalogDlg,
                                           Quorix_SetCameraDlg};

TEST(DialogExports, UnknownHandleReturnsZero) {
  for (DialogExport show : kDialogExports) {
    EXPECT_EQ(show(0, nullptr), 0);
    EXPECT_EQ(show(0x7fff1234, nullptr), 0);
  }
}

#if !defined(_WIN32)
using LinuxDialogExports = EmulatedCameraTest;

TEST_F(LinuxDialogExports, RecordNotSupportedAndLeaveCaptureRunning) {
  ASSERT_EQ(Quorix_CallBackPreview(camera_, frames_.handle(), nullptr, 0, 1), 1);
  for (DialogExport show : kDialogExports) {
    EXPECT_EQ(show(camera_, nullptr), 0);
    EXPECT_EQ(TakeErrors(), (std::vector<int32_t>{QUORIX_ERR_NOT_SUPPORTED}));
  }
  EXPECT_TRUE(WaitFrames(2));  // the Camera dialog's export did not stop capture
  EXPECT_EQ(Quorix_StopPreview(camera_), 1);
}
#endif

}  // namespace
}  // namespace quorix::test
