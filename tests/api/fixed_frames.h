// Emulated cameras for capture tests that must not depend on the machine's speed: a fixed frame
// instead of the rendered scene (rendering is slow under sanitizers) and a camera clock slow
// enough that the library's wait for a frame (6000 ms of camera time) stays seconds long in real
// time, even on a loaded machine.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "QuorixEmu.h"

namespace quorix::test {

inline constexpr double kSteadySpeed = 2.0;

inline void UseFixedFrames(int32_t cameras) {
  ASSERT_EQ(QuorixEmu_Configure(cameras), 1);
  ASSERT_EQ(QuorixEmu_SetSpeed(kSteadySpeed), 1);
  const std::vector<uint8_t> frame(1360 * 1024 * 2, 0x40);  // room for 2-byte samples
  for (int32_t instance = 0; instance < cameras; ++instance) {
    ASSERT_EQ(QuorixEmu_SetRawFrame(instance, frame.data(), static_cast<uint32_t>(frame.size())),
              1);
  }
}

}  // namespace quorix::test
