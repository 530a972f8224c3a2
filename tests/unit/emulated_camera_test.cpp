/*
 * Unit tests for the emulated camera. The scene tests check single samples from SceneSample
 * against gain, shutter, Bayer layout and colour cast, and require RenderScene to reproduce those
 * samples pixel by pixel. RenderScene must also be deterministic for one noise seed and store the
 * frame's sequence number in its first four pixels. The driver tests open handles by device path
 * and pass command blocks and frame buffers through Control on numbered pipes. They check which
 * requests are refused, that delivered frames are exact, and that held frames wait until
 * cancelled. The fixture resets each driver test to one camera running at fast speed.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "emulator/scene_renderer.h"
#include "emulator_fixture.h"

namespace quorix {
namespace {

using emulator::FrameRequest;
using emulator::RenderScene;
using emulator::SceneParameters;
using emulator::SceneSample;
using test::EmulatedCameraTest;

TEST(Scene, BrightnessIsProportionalToGainAndExposureLines) {
  SceneParameters scene;
  FrameRequest request;
  // A full 1360 x 1024 frame, so the sampled point at (700, 700) lies in the gray background.
  request.pixels = 1360 * 1024;
  const uint32_t x = 700, y = 700;  // gray background
  const uint32_t unity = SceneSample(scene, request, x, y);
  EXPECT_GT(unity, 400u);
  EXPECT_LT(unity, 600u);
  // Gain 256 must halve the sample, so brightness scales linearly with gain and the unset gain
  // behaves as 512.
  request.gain = 256;
  EXPECT_NEAR(SceneSample(scene, request, x, y), unity / 2.0, 1.0);
  request.gain = 512;
  // This evaluates to 1070 - 1010 / 2 + 4 = 569, so the number of exposed lines falls as the
  // shutter value rises.
  request.shutter = 1070 - (1070 - 64 + 4) / 2 + 4;  // half the exposure lines
  EXPECT_NEAR(SceneSample(scene, request, x, y), unity / 2.0, 1.0);
  // Shutter 3 and gain 1023 drive the sample past full scale, and it must clip at the 10-bit
  // maximum 1023.
  request.shutter = 3;
  request.gain = 1023;
  EXPECT_EQ(SceneSample(scene, request, x, y), 1023u);  // clipped at full scale
}

TEST(Scene, TheMosaicStartsBlueGreenAndTheCastScalesRedAndBlue) {
  SceneParameters scene;
  FrameRequest request;
  request.pixels = 1360 * 1024;
  // Row 384 is even, so column 10 there is a blue site and column 11 a green one, and row 385
  // carries red at odd columns.
  const uint32_t patch_row = 1024 * 3 / 8;  // colour patches; the first one is red
  const uint32_t blue = SceneSample(scene, request, 10, patch_row);
  const uint32_t green = SceneSample(scene, request, 11, patch_row);
  const uint32_t red = SceneSample(scene, request, 11, patch_row + 1);
  EXPECT_GT(red, 4 * blue);
  EXPECT_EQ(blue, green);
  scene.cast_red_permille = 500;
  // A red cast of 500 permille halves the red site and leaves the others alone.
  EXPECT_NEAR(SceneSample(scene, request, 11, patch_row + 1), red / 2.0, 1.0);
}

TEST(Scene, FramesCarryTheirSequenceAndNoiseFollowsTheSeed) {
  SceneParameters scene;
  scene.line_width = 64;
  scene.noise_amplitude = 20;
  scene.noise_seed = 7;
  FrameRequest request;
  request.pixels = 64 * 48;
  request.bytes_per_pixel = 2;
  request.sequence = 0x01020304;
  std::vector<uint8_t> first(request.pixels * 2), second(request.pixels * 2);
  RenderScene(scene, request, first.data());
  RenderScene(scene, request, second.data());
  EXPECT_EQ(first, second);
  // Each sequence byte, low byte first, becomes one pixel's sample shifted left by 2. For
  // 0x01020304 the bytes 04, 03, 02, 01 become 0x10, 0x0C, 0x08, 0x04, each stored as
  // little-endian 16 bits.
  EXPECT_EQ(std::vector<uint8_t>(first.begin(), first.begin() + 8),
            (std::vector<uint8_t>{0x10, 0, 0x0C, 0, 0x08, 0, 0x04, 0}));
  scene.noise_seed = 8;
  RenderScene(scene, request, second.data());
  EXPECT_NE(first, second);
}

TEST(Scene, RenderedFramesMatchTheSceneSiteBySite) {
  for (const uint32_t width : {64u, 37u, 5u}) {
    SceneParameters scene;
    scene.line_width = width;
    scene.cast_blue_permille = 700;
    FrameRequest request;
    // Widths 37 and 5 do not divide evenly, and width / 2 extra pixels leave a partial last line.
    // This checks that the x, y split of an index holds at line ends.
    request.pixels = width * 150 + width / 2;  // a last line cut short
    request.sequence = 9;
    std::vector<uint8_t> frame(request.pixels * 2);
    request.bytes_per_pixel = 2;
    RenderScene(scene, request, frame.data());
    // Indices 0 to 3 hold the sequence number rather than scene samples, so the comparison starts
    // at 4.
    for (uint32_t index = 4; index < request.pixels; ++index) {
      const uint32_t sample = frame[2 * index] | frame[2 * index + 1] << 8;
      ASSERT_EQ(sample, SceneSample(scene, request, index % width, index / width)) << index;
    }
    request.bytes_per_pixel = 1;
    RenderScene(scene, request, frame.data());
    for (uint32_t index = 4; index < request.pixels; ++index) {
      // With one byte per pixel each sample keeps its top 8 of 10 bits.
      ASSERT_EQ(frame[index], SceneSample(scene, request, index % width, index / width) >> 2);
    }
  }
}

class EmulatedDriver : public EmulatedCameraTest {
 protected:
  // Sends one control request to the emulator, with the pipe number passed as its 4-byte input.
  // The number of bytes transferred lands in moved.
  bool Request(DevicePort::Handle handle, uint32_t code, uint32_t pipe, void* buffer, uint32_t size,
               uint32_t& moved) {
    const auto pipe_bytes = PipeNumberBytes(pipe);
    return Emulator().Control(handle, code, pipe_bytes.data(), 4, buffer, size, &moved);
  }
};

TEST_F(EmulatedDriver, RefusesWhatTheDriverWouldRefuse) {
  // The fixture configures a single camera, so only instance 0 exists.
  EXPECT_EQ(Emulator().Open("\\\\.\\QrixM41TQPLD-1"), 0u);  // not plugged
  EXPECT_EQ(Emulator().Open("\\\\.\\Other-0"), 0u);
  const DevicePort::Handle handle = Emulator().Open("\\\\.\\QrixM41TQPLD-0");
  ASSERT_NE(handle, 0u);
  uint32_t moved = 0;
  CommandBlock reply;
  EXPECT_FALSE(Request(handle, kRequestRead, kPipeReply, reply.bytes.data(), 64,
                       moved));                                      // no reply pending
  // The word packs register 5 into its low ten bits and value 1 above them, which is how
  // SensorWrites decodes sensor writes.
  CommandBlock wrong_length = SensorWriteBlock(26, (1u << 10) + 5);  // register 5 is 16-bit
  EXPECT_FALSE(Request(handle, kRequestWrite, kPipeCommand, wrong_length.bytes.data(), 64, moved));
  CommandBlock missing = SensorWriteBlock(16, 200);
  EXPECT_FALSE(Request(handle, kRequestWrite, kPipeCommand, missing.bytes.data(), 64, moved));
  CommandBlock unknown;
  unknown.bytes[0] = 0x77;
  EXPECT_FALSE(Request(handle, kRequestWrite, kPipeCommand, unknown.bytes.data(), 64, moved));
  EXPECT_FALSE(Request(handle, kRequestWrite, 3, unknown.bytes.data(), 64, moved));
  EXPECT_FALSE(Request(handle, 0x222000, kPipeCommand, unknown.bytes.data(), 64, moved));
  // A frame read needs a request first and room for the whole frame.
  CommandBlock length = FrameLengthBlock(1024);
  ASSERT_TRUE(Request(handle, kRequestWrite, kPipeCommand, length.bytes.data(), 64, moved));
  EXPECT_EQ(moved, 64u);
  std::vector<uint8_t> frame(1024);
  EXPECT_FALSE(Request(handle, kRequestWrite, kPipeImage, frame.data(), 1024, moved));
  CommandBlock request = RequestFrameBlock();
  ASSERT_TRUE(Request(handle, kRequestRead, kPipeCommand, request.bytes.data(), 64, moved));
  // A 1000-byte buffer is too small for the 1024-byte frame length set above, so the read is
  // refused.
  EXPECT_FALSE(Request(handle, kRequestWrite, kPipeImage, frame.data(), 1000, moved));
  ASSERT_TRUE(Request(handle, kRequestRead, kPipeCommand, request.bytes.data(), 64, moved));
  EXPECT_TRUE(Request(handle, kRequestWrite, kPipeImage, frame.data(), 1024, moved));
  EXPECT_EQ(moved, 1024u);
  Emulator().Close(handle);
  EXPECT_FALSE(Request(handle, kRequestRead, kPipeCommand, request.bytes.data(), 64, moved));
}

TEST_F(EmulatedDriver, DeliversAnApplicationFrameExactly) {
  const DevicePort::Handle handle = Emulator().Open("\\\\.\\QrixM41TQPLD-0");
  uint32_t moved = 0;
  for (CommandBlock block :
       {FrameLengthBlock(1024), ControllerWriteBlock(14, 1), RequestFrameBlock()}) {
    ASSERT_TRUE(Request(handle, kRequestWrite, kPipeCommand, block.bytes.data(), 64, moved));
  }
  std::vector<uint8_t> raw(3000);
  // Multiplying by 7 makes neighbouring bytes differ, so any offset or reordering in delivery
  // changes the result.
  for (size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<uint8_t>(i * 7);
  ASSERT_TRUE(Emulator().SetRawFrame(0, raw.data(), static_cast<uint32_t>(raw.size())));
  // Filling with 0xEE exposes any byte the read does not overwrite. 2048 bytes is two bytes for
  // each of the 1024 pixels.
  std::vector<uint8_t> frame(2048, 0xEE);
  ASSERT_TRUE(Request(handle, kRequestWrite, kPipeImage, frame.data(), 2048, moved));
  EXPECT_EQ(moved, 2048u);
  EXPECT_EQ(frame, std::vector<uint8_t>(raw.begin(), raw.begin() + 2048));
  EXPECT_EQ(Emulator().GetCounter(0, QUORIX_EMU_COUNTER_FRAMES_DELIVERED), 1);
  Emulator().Close(handle);
}

// Frames a test holds back: exactly the allowed ones are delivered, then a read waits (past the
// driver timeout, which does not run) until it is cancelled, and ends as failed.
TEST_F(EmulatedDriver, DeliversOnlyTheFramesAllowedAndHoldsTheNextUntilCancelled) {
  const DevicePort::Handle handle = Emulator().Open("\\\\.\\QrixM41TQPLD-0");
  uint32_t moved = 0;
  CommandBlock length = FrameLengthBlock(256);
  ASSERT_TRUE(Request(handle, kRequestWrite, kPipeCommand, length.bytes.data(), 64, moved));
  ASSERT_TRUE(Emulator().AllowFrames(0, 2));
  // A negative allowance is refused, and the allowance of two stays in effect.
  EXPECT_FALSE(Emulator().AllowFrames(0, -2));
  std::vector<uint8_t> frame(256);
  const auto read_frame = [&] {
    CommandBlock request = RequestFrameBlock();
    uint32_t count = 0;
    return Request(handle, kRequestWrite, kPipeCommand, request.bytes.data(), 64, count) &&
           Request(handle, kRequestWrite, kPipeImage, frame.data(), 256, count);
  };
  EXPECT_TRUE(read_frame());
  EXPECT_TRUE(read_frame());
  bool third = true;
  std::thread held([&] { third = read_frame(); });
  // The held read ends only by the cancel, however long it waits first.
  while (Emulator().GetCounter(0, QUORIX_EMU_COUNTER_FRAME_REQUESTS) < 3) std::this_thread::yield();
  Emulator().Cancel(handle);
  held.join();
  EXPECT_FALSE(third);
  // The cancelled read delivers nothing, so the count stays at the two frames that were allowed.
  EXPECT_EQ(Emulator().GetCounter(0, QUORIX_EMU_COUNTER_FRAMES_DELIVERED), 2);
  Emulator().Close(handle);
}

}  // namespace
}  // namespace quorix
