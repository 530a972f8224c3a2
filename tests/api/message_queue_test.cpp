// Linux message queues: a window whose messages nobody reads holds at most 10000 of them, as a
// Windows thread's message queue does, so a library that keeps posting cannot exhaust memory.
#include <gtest/gtest.h>

#include "QuorixEmu.h"
#include "QuorixSdk.h"
#include "message_window.h"

namespace quorix::test {
namespace {

#if !defined(_WIN32)
TEST(MessageQueues, AQueueNobodyReadsHoldsAtMostTenThousandMessages) {
  ASSERT_EQ(QuorixEmu_Configure(1), 1);
  MessageWindow window;
  const QuorixHandle camera = Quorix_Initialize(window.handle());
  ASSERT_NE(camera, 0);
  while (window.Next(0)) {
  }
  for (int i = 0; i < 10005; ++i) Quorix_SetColorMode(camera, 7);  // each posts error 9
  int held = 0;
  while (const auto message = window.Next(0)) {
    EXPECT_EQ(message->lparam, QUORIX_ERR_INVALID_ARGUMENT);
    ++held;
  }
  EXPECT_EQ(held, 10000);
  // Once read, the queue takes messages again.
  Quorix_SetColorMode(camera, 7);
  EXPECT_TRUE(window.Next(0).has_value());
  Quorix_Release(camera);
}
#endif

}  // namespace
}  // namespace quorix::test
