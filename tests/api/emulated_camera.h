// Fixture for API tests against one emulated camera on a fast camera clock and an empty settings
// store: a camera handle with a notification window, a window for frame messages, and helpers to
// read what they receive.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "QuorixEmu.h"
#include "QuorixSdk.h"
#include "message_window.h"
#include "scratch_settings.h"

namespace quorix::test {

inline constexpr int32_t kFullWidth = 1360;
inline constexpr int32_t kFullHeight = 1024;
inline constexpr int32_t kMessageWait = 3000;  // ms of real time for a message that must come

// Bytes of one image row of a colour mode: whole bytes per pixel, padded to 4.
inline int32_t RowBytes(int32_t width, int32_t bits_per_pixel) {
  return ((bits_per_pixel / 8) * width + 3) & ~3;
}

class EmulatedCameraTest : public testing::Test {
 protected:
#if defined(__SANITIZE_THREAD__)
  // Frames render several times slower under ThreadSanitizer, and the emulated camera renders a
  // frame while it is read: a slower camera clock keeps the library's frame wait (6000 ms of
  // camera time) at 3 s of real time, above a frame's render on a busy machine (soak runs found
  // 1.2 s too short).
  static constexpr double kSpeed = 2.0;
#else
  static constexpr double kSpeed = 20.0;
#endif

  void SetUp() override {
    ASSERT_EQ(QuorixEmu_Configure(1), 1);
    ASSERT_EQ(QuorixEmu_SetSpeed(kSpeed), 1);
    camera_ = Quorix_Initialize(notify_.handle());
    ASSERT_NE(camera_, 0);
    // A known video format whatever the stored settings say: 8-bit frames, which need no
    // demosaicing, keep the suite fast; colour tests choose their mode.
    Quorix_SetColorMode(camera_, 8);
    Quorix_SetWaitTime(camera_, 0);
    Quorix_SetHalfClock(camera_, 0);
    ClearErrors();
  }

  void TearDown() override {
    Quorix_Release(camera_);
  }

  // The camera's error history, newest first; empties it.
  std::vector<int32_t> TakeErrors() {
    std::vector<int32_t> errors;
    for (int32_t error = Quorix_GetLastError(camera_); error != 0;
         error = Quorix_GetLastError(camera_)) {
      errors.push_back(error);
    }
    return errors;
  }

  void ClearErrors() {
    TakeErrors();
    while (notify_.Next(0)) {
    }
  }

  // The next message on the frame window, or nothing within timeout_ms.
  std::optional<PostedMessage> NextFrameMessage(int32_t timeout_ms = kMessageWait) {
    return frames_.Next(timeout_ms);
  }

  // Waits for `count` frame-ready messages (wParam not 0); false if one does not come in time.
  bool WaitFrames(int32_t count, std::vector<PostedMessage>* seen = nullptr) {
    for (int32_t i = 0; i < count;) {
      const auto message = NextFrameMessage();
      if (!message) return false;
      if (seen != nullptr) seen->push_back(*message);
      if (message->message == QUORIX_MSG_FRAME && message->wparam != 0) ++i;
    }
    return true;
  }

  ScratchSettings store_;  // nothing stored: every camera starts from the defaults
  QuorixHandle camera_ = 0;
  MessageWindow notify_;
  MessageWindow frames_;
};

// Real time an operation took.
template <typename Operation>
std::chrono::milliseconds TimeOf(Operation&& operation) {
  const auto start = std::chrono::steady_clock::now();
  operation();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               start);
}

}  // namespace quorix::test
