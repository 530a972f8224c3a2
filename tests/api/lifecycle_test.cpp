/*
 * Checks handle lifetime and the per-camera error history through the public API, then the calls
 * reported as unsupported. Handles that no camera owns, including released ones, get 0 from
 * Release, Close and GetLastError. Each recorded error is posted to the owning camera's
 * notification window and kept in that camera's history, which GetLastError reads one entry at a
 * time until it returns 0. Unsupported calls either record and return -1, or only post and return
 * 0.
 */
#include <gtest/gtest.h>

#include "QuorixSdk.h"
#include "message_window.h"

namespace {

using quorix::test::MessageWindow;

// How long Next waits for a message that an earlier call should already have posted.
constexpr int32_t kWait = 2000;

TEST(Lifecycle, VersionNeedsNoCamera) {
  EXPECT_EQ(Quorix_GetDllVersion(), 0x01000000);
}

TEST(Lifecycle, UnknownHandlesGetTheirUnknownValueAndRecordNothing) {
  for (QuorixHandle handle : {0, 1, -1, 0x12345678}) {
    EXPECT_EQ(Quorix_Release(handle), 0);
    EXPECT_EQ(Quorix_GetLastError(handle), 0);
    EXPECT_EQ(Quorix_Close(handle), 0);
  }
}

TEST(Lifecycle, ReleaseSucceedsOnceAndTheHandleIsThenUnknown) {
  MessageWindow window;
  const QuorixHandle camera = Quorix_Initialize(window.handle());
  ASSERT_NE(camera, 0);
  EXPECT_EQ(Quorix_Release(camera), 1);
  // The first Release removed the camera, so the same handle now behaves like any unknown one.
  EXPECT_EQ(Quorix_Release(camera), 0);
  EXPECT_EQ(Quorix_Close(camera), 0);
  EXPECT_EQ(Quorix_GetLastError(camera), 0);
  // An empty registry still makes new handles.
  const QuorixHandle again = Quorix_Initialize(nullptr);
  ASSERT_NE(again, 0);
  EXPECT_EQ(Quorix_Release(again), 1);
}

TEST(Lifecycle, EachRecordedErrorReachesTheNotificationWindowAndTheRightHistory) {
  MessageWindow first_window, second_window;
  const QuorixHandle first = Quorix_Initialize(first_window.handle());
  const QuorixHandle second = Quorix_Initialize(second_window.handle());
  ASSERT_NE(first, 0);
  ASSERT_NE(second, 0);
  ASSERT_NE(first, second);

  // Initialisation does not need a camera attached: nothing is reported.
  EXPECT_FALSE(first_window.Next(0).has_value());
  EXPECT_EQ(Quorix_GetLastError(first), 0);

  // Errors reach their own camera's window and history; calls alternate between the cameras.
  EXPECT_EQ(Quorix_SetColorMode(first, 12), 0);
  EXPECT_EQ(Quorix_SetColorMode(second, 7), 0);
  EXPECT_EQ(Quorix_GetCameraInfo(first, nullptr), 0);
  for (MessageWindow* window : {&first_window, &second_window}) {
    const auto message = window->Next(kWait);
    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(message->message, static_cast<uint32_t>(QUORIX_MSG_ERROR));
    EXPECT_EQ(message->wparam, 0u);
    EXPECT_EQ(message->lparam, QUORIX_ERR_INVALID_ARGUMENT);
  }
  EXPECT_EQ(first_window.Next(kWait)->lparam, QUORIX_ERR_INVALID_ARGUMENT);
  EXPECT_FALSE(second_window.Next(0).has_value());
  // Each read removes an entry: second holds one and first holds two, so the histories are kept
  // apart.
  EXPECT_EQ(Quorix_GetLastError(second), QUORIX_ERR_INVALID_ARGUMENT);
  EXPECT_EQ(Quorix_GetLastError(second), 0);
  EXPECT_EQ(Quorix_GetLastError(first), QUORIX_ERR_INVALID_ARGUMENT);
  EXPECT_EQ(Quorix_GetLastError(first), QUORIX_ERR_INVALID_ARGUMENT);
  EXPECT_EQ(Quorix_GetLastError(first), 0);

  EXPECT_EQ(Quorix_Release(first), 1);
  EXPECT_EQ(Quorix_Release(second), 1);
}

TEST(Lifecycle, TheHistoryKeepsTheTwentyNewest) {
  const QuorixHandle camera = Quorix_Initialize(nullptr);
  ASSERT_NE(camera, 0);
  // Twenty reads return the error and the twenty-first finds the history empty, so no more than
  // twenty of the 25 are kept.
  for (int i = 0; i < 25; ++i) Quorix_SetColorMode(camera, 12);  // 25 recorded errors
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(Quorix_GetLastError(camera), QUORIX_ERR_INVALID_ARGUMENT) << i;
  }
  EXPECT_EQ(Quorix_GetLastError(camera), 0);
  EXPECT_EQ(Quorix_Release(camera), 1);
}

}  // namespace

namespace unsupported {

using quorix::test::MessageWindow;

TEST(Unsupported, ConfigFiltersRecordAndTheOthersOnlyPostOrZeroTheirOutput) {
  MessageWindow window;
  const QuorixHandle camera = Quorix_Initialize(window.handle());
  ASSERT_NE(camera, 0);
  // Empties the history and the window queue so the checks below see only these calls.
  while (Quorix_GetLastError(camera) != 0) {
  }
  while (window.Next(0)) {
  }
  int32_t value = 7;
  // The config filters answer -1 and record the error, which the two reads below take back.
  EXPECT_EQ(Quorix_GetConfigFilter(camera, 1, &value), -1);
  EXPECT_EQ(Quorix_SetConfigFilter(camera, 1, 2), -1);
  EXPECT_EQ(Quorix_GetLastError(camera), QUORIX_ERR_NOT_SUPPORTED);
  EXPECT_EQ(Quorix_GetLastError(camera), QUORIX_ERR_NOT_SUPPORTED);
  // These five answer 0 and only post NOT_SUPPORTED, so the history stays empty while the window
  // gets five more messages.
  EXPECT_EQ(Quorix_Fpga_ReadRegister(camera, 1, &value), 0);
  EXPECT_EQ(Quorix_Fpga_WriteRegister(camera, 1, 2), 0);
  EXPECT_EQ(Quorix_Fps(camera, 30), 0);
  EXPECT_EQ(Quorix_SetCrossbar(camera, 1, 2), 0);
  EXPECT_EQ(Quorix_SetSamplingRate(camera, 3), 0);
  EXPECT_EQ(Quorix_GetLastError(camera), 0) << "post only: nothing recorded";
  for (int i = 0; i < 7; ++i) {  // 2 recorded + 5 posted
    const auto message = window.Next(2000);
    ASSERT_TRUE(message.has_value()) << i;
    EXPECT_EQ(message->lparam, QUORIX_ERR_NOT_SUPPORTED);
  }
  // Unsupported getters overwrite their output with 0, and a null output pointer is accepted.
  EXPECT_EQ(Quorix_GetVideoFormat(camera, &value), 0);
  EXPECT_EQ(value, 0);
  value = 5;
  EXPECT_EQ(Quorix_GetSamplingRate(camera, &value), 0);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(Quorix_GetVideoFormat(camera, nullptr), 0);
  EXPECT_EQ(Quorix_Release(camera), 1);

  // Unknown handle: 0 everywhere, the output untouched.
  value = 9;
  // GetConfigFilter gives 0 here, not the -1 it gave the live camera.
  EXPECT_EQ(Quorix_GetConfigFilter(camera, 1, &value), 0);
  EXPECT_EQ(Quorix_Fps(camera, 30), 0);
  EXPECT_EQ(Quorix_GetVideoFormat(camera, &value), 0);
  EXPECT_EQ(value, 9);
}

TEST(Unsupported, WithoutANotificationWindowThePostGoesToTheCallingThread) {
  const QuorixHandle camera = Quorix_Initialize(nullptr);
  ASSERT_NE(camera, 0);
  // Drains this thread's queue so the message read next is the one Fps posted.
  while (MessageWindow::NextOnThread(0)) {
  }
  EXPECT_EQ(Quorix_Fps(camera, 30), 0);
  const auto message = MessageWindow::NextOnThread(2000);
  ASSERT_TRUE(message.has_value());
  EXPECT_EQ(message->message, static_cast<uint32_t>(QUORIX_MSG_ERROR));
  EXPECT_EQ(message->lparam, QUORIX_ERR_NOT_SUPPORTED);
  EXPECT_EQ(Quorix_Release(camera), 1);
}

}  // namespace unsupported
