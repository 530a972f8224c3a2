#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <set>
#include <thread>
#include <vector>

#include "device/quorix_m41_sdk.h"
#include "emulator_fixture.h"

namespace quorix {
namespace {

using Clock = std::chrono::steady_clock;
using test::EmulatedCameraTest;

// Sequence number that the emulated camera writes into the first four pixels (8-bit frames).
uint32_t SequenceOf(const std::vector<uint8_t>& frame) {
  return frame[0] | frame[1] << 8 | frame[2] << 16 | static_cast<uint32_t>(frame[3]) << 24;
}

TEST(RingIndex, TheWriterSkipsTheSlotBeingRead) {
  struct Case {
    int32_t write, read, count, next;
  };
  const Case cases[] = {{1, 2, 4, 3}, {0, 0, 4, 1}, {3, 0, 4, 1}, {2, 0, 4, 3},
                        {0, 1, 2, 0}, {1, 0, 2, 1}, {3, 1, 4, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(RingAdvance(c.write, c.read, c.count), c.next) << c.write << " " << c.read;
  }
}

class FrameTransfer : public EmulatedCameraTest {
 protected:
  static constexpr int32_t kWidth = 64;
  static constexpr int32_t kLines = 48;  // 3072 pixels: 128 us at 24 MHz, before speed-up

  void SetUp() override {
    EmulatedCameraTest::SetUp();
    device_ = std::make_unique<CQuorixM41TQPLDSdk>(Emulator());
    ASSERT_EQ(device_->SetWindow(0, 0, kWidth, kLines, 0), 0);
    frame_.assign(kWidth * kLines * 2, 0);
  }

  std::vector<uint32_t> TakeFrames(int count) {
    std::vector<uint32_t> sequences;
    while (static_cast<int>(sequences.size()) < count) {
      const int32_t wait = device_->WaitFrame();
      if (wait == kWaitSignalled) continue;
      if (wait != kWaitReady) break;
      EXPECT_EQ(device_->TakeFrame(frame_.data()), kDeviceOk);
      sequences.push_back(SequenceOf(frame_));
    }
    return sequences;
  }

  int64_t Counter(int32_t counter) { return Emulator().GetCounter(0, counter); }

  std::unique_ptr<CQuorixM41TQPLDSdk> device_;
  std::vector<uint8_t> frame_;
};

TEST_F(FrameTransfer, GeometryGivesTheTransferLengthAndCopiesOnlyTheWindow) {
  EXPECT_EQ(device_->SetFrameGeometry(1360, 0, 1360, 1024, 0, 1024, 4), 0);
  EXPECT_EQ(device_->frame_length(), 1392640);
  device_->SetWideMode(1);
  EXPECT_EQ(device_->frame_length() * device_->BytesPerPixel(), 2785280);
  device_->SetWideMode(0);

  EXPECT_EQ(device_->SetFrameGeometry(5, 0, 5, 3, 0, 3, 4), 0);
  EXPECT_EQ(device_->frame_length(), 1024);
  // A 3 x 2 window at (1, 1) of a 5 x 3 frame, one and two bytes per pixel.
  ASSERT_EQ(device_->SetFrameGeometry(5, 1, 3, 3, 1, 2, 2), 0);
  std::vector<uint8_t> source(30);
  for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i);
  std::vector<uint8_t> out(12, 0xEE);
  device_->CopyFrame(out.data(), source.data());
  EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 6),
            (std::vector<uint8_t>{6, 7, 8, 11, 12, 13}));
  EXPECT_EQ(out[6], 0xEE);
  device_->SetWideMode(1);
  device_->CopyFrame(out.data(), source.data());
  EXPECT_EQ(out, (std::vector<uint8_t>{12, 13, 14, 15, 16, 17, 22, 23, 24, 25, 26, 27}));
}

TEST_F(FrameTransfer, BadGeometryIsRefusedWithItsCode) {
  struct Case {
    int32_t tw, hs, ew, tl, vs, el, count, result;
  };
  const Case cases[] = {{0, 0, 0, 10, 0, 10, 4, 3},   {10, 0, 11, 10, 0, 10, 4, 3},
                        {10, 5, 6, 10, 0, 10, 4, 3},  {10, -1, 5, 10, 0, 10, 4, 3},
                        {10, 0, 10, 0, 0, 0, 4, 4},   {10, 0, 10, 10, 1, 10, 4, 4},
                        {10, 0, 10, 10, -1, 5, 4, 4}, {10, 0, 10, 10, 0, 10, 1, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(device_->SetFrameGeometry(c.tw, c.hs, c.ew, c.tl, c.vs, c.el, c.count), c.result);
  }
  EXPECT_EQ(device_->frame_length(), kWidth * kLines);
}

TEST_F(FrameTransfer, SingleCapturesKeepTheirHandleUntilOneFails) {
  const int64_t opens = Counter(QUORIX_EMU_COUNTER_OPENS);
  ASSERT_EQ(device_->CaptureOne(), kDeviceOk);
  EXPECT_TRUE(device_->HasCaptureHandle());
  ASSERT_EQ(device_->CopyCapturedFrame(frame_.data()), kDeviceOk);
  EXPECT_EQ(SequenceOf(frame_), 1u);
  ASSERT_EQ(device_->CaptureOne(), kDeviceOk);
  ASSERT_EQ(device_->CopyCapturedFrame(frame_.data()), kDeviceOk);
  EXPECT_EQ(SequenceOf(frame_), 2u);
  // The capture handle once, and one short-lived handle per prepare command.
  EXPECT_EQ(Counter(QUORIX_EMU_COUNTER_OPENS) - opens, 3);
  EXPECT_EQ(Counter(QUORIX_EMU_COUNTER_OPEN_HANDLES), 1);
  EXPECT_EQ(device_->CopyCapturedFrame(nullptr), kDeviceNullBuffer);

  struct Fault {
    int32_t kind, amount, result;
  };
  for (const Fault f : {Fault{QUORIX_EMU_FAULT_FAILED_READ, 1, kDeviceTransferFailed},
                        Fault{QUORIX_EMU_FAULT_SHORT_READ, 1, kDeviceTransferFailed},
                        Fault{QUORIX_EMU_FAULT_REFUSE_OPEN, 1, kDeviceNoHandle}}) {
    Emulator().InjectFault(0, f.kind, f.amount);
    EXPECT_EQ(device_->CaptureOne(), f.result) << f.kind;
    EXPECT_FALSE(device_->HasCaptureHandle()) << f.kind;
  }
  EXPECT_EQ(device_->CaptureOne(), kDeviceOk);
  device_->CloseCaptureHandle();
  EXPECT_EQ(Counter(QUORIX_EMU_COUNTER_OPEN_HANDLES), 0);
}

TEST_F(FrameTransfer, InTriggerModeAReadWaitsForATriggerUpToTheDriverTimeout) {
  ASSERT_EQ(device_->WriteControllerRegister(11, 1), 1);
  device_->SetDriverTimeout(1000);
  EXPECT_EQ(Counter(QUORIX_EMU_COUNTER_DRIVER_TIMEOUT), 1000);
  const auto start = Clock::now();
  EXPECT_EQ(device_->CaptureOne(), kDeviceTransferFailed);
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(1000) / test::kFastCamera);
  ASSERT_TRUE(Emulator().Trigger(0));  // an external pulse before the read
  EXPECT_EQ(device_->CaptureOne(), kDeviceOk);
}

TEST_F(FrameTransfer, StartStopRules) {
  EXPECT_EQ(device_->StopTransfer(), 0);  // idle: nothing to stop
  EXPECT_EQ(device_->WaitFrame(), kWaitStopped);
  ASSERT_EQ(device_->StartTransfer(), kDeviceOk);
  EXPECT_EQ(device_->StartTransfer(), kDeviceTransferRunning);
  EXPECT_EQ(device_->SetFrameGeometry(8, 0, 8, 8, 0, 8, 4), kDeviceTransferRunning);
  EXPECT_EQ(TakeFrames(3).size(), 3u);  // the first run goes on
  EXPECT_EQ(device_->StopTransfer(), 0);
  EXPECT_EQ(device_->StopTransfer(), 0);
  EXPECT_EQ(Counter(QUORIX_EMU_COUNTER_OPEN_HANDLES), 0);
}

TEST_F(FrameTransfer, ContinuousFramesArriveInOrderAtThePacedRate) {
  // A full frame at 24 MHz takes 58 ms; at ten times speed 5.8 ms. The frame wait (6000 ms of
  // camera time) must stay above a full frame's render on a busy machine: 0.6 s did not under
  // ThreadSanitizer, 3 s does.
#if defined(__SANITIZE_THREAD__)
  constexpr int kSpeed = 2;
#else
  constexpr int kSpeed = 10;
#endif
  ASSERT_TRUE(Emulator().SetSpeed(kSpeed));
  ASSERT_EQ(device_->SetWindow(0, 0, 1360, 1024, 0), 0);
  frame_.assign(1360 * 1024 * 2, 0);
  const auto period = std::chrono::microseconds(1392640 / 24) / kSpeed;
  const auto start = Clock::now();
  ASSERT_EQ(device_->StartTransfer(), kDeviceOk);
  const std::vector<uint32_t> sequences = TakeFrames(20);
  const auto elapsed = Clock::now() - start;
  EXPECT_EQ(device_->StopTransfer(), 0);
  ASSERT_EQ(sequences.size(), 20u);
  for (size_t i = 1; i < sequences.size(); ++i) EXPECT_GT(sequences[i], sequences[i - 1]);
  // Never faster than the camera's clock allows.
  EXPECT_GE(elapsed, period * static_cast<int>(sequences.back()));
  EXPECT_GE(Counter(QUORIX_EMU_COUNTER_FRAMES_DELIVERED), sequences.back());
}

TEST_F(FrameTransfer, AWaitReportsAFrameThatArrivedMeanwhileThenTheFrame) {
  // At the camera's own speed, with no driver timeout: on a busy machine the pulse may come late,
  // and neither the read nor the wait (6 s) may give up before it.
  ASSERT_TRUE(Emulator().SetSpeed(1.0));
  device_->SetDriverTimeout(600000);
  ASSERT_EQ(device_->WriteControllerRegister(11, 1), 1);  // hardware trigger mode
  ASSERT_EQ(device_->StartTransfer(), kDeviceOk);
  auto pulse = std::async(std::launch::async, [] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return EmulatorPort().Trigger(0);
  });
  EXPECT_EQ(device_->WaitFrame(), kWaitSignalled);
  EXPECT_EQ(device_->WaitFrame(), kWaitReady);
  EXPECT_EQ(device_->TakeFrame(frame_.data()), kDeviceOk);
  EXPECT_EQ(SequenceOf(frame_), 1u);
  EXPECT_TRUE(pulse.get());
  EXPECT_EQ(device_->StopTransfer(), 0);
}

// Frames released one by one by trigger pulses while nothing is taken, then taken: the newest
// only, or every one in order; a ring of four keeps three waiting, so of six the oldest waiting
// one stays and the writer has overwritten the two after it (of ten in a ring of eight, seven).
// The place in the run each wait
// reports is the frame's own (the camera numbers its frames too).
TEST_F(FrameTransfer, AWaitHandsOverTheNewestFrameOrTheOldestNotYetTaken) {
  struct Case {
    int32_t ring_frames;
    FrameOrder order;
    int released;
    std::vector<uint32_t> taken;
  };
  const Case cases[] = {{4, FrameOrder::kNewest, 3, {3}},
                        {4, FrameOrder::kInOrder, 3, {1, 2, 3}},
                        {4, FrameOrder::kNewest, 6, {6}},
                        {4, FrameOrder::kInOrder, 6, {1, 5, 6}},
                        {8, FrameOrder::kInOrder, 7, {1, 2, 3, 4, 5, 6, 7}},
                        {8, FrameOrder::kInOrder, 10, {1, 9, 10}}};
  ASSERT_EQ(device_->WriteControllerRegister(11, 1), 1);  // hardware trigger mode
  device_->SetDriverTimeout(600000);                      // only the pulses release a read
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.order));
    SCOPED_TRACE(c.released);
    device_->SetRingFrames(c.ring_frames);
    ASSERT_EQ(device_->SetWindow(0, 0, kWidth, kLines, 0), 0);
    ASSERT_EQ(device_->buffer_count(), c.ring_frames);
    ASSERT_EQ(device_->StartTransfer(), kDeviceOk);
    for (int pulse = 0; pulse < c.released; ++pulse) {
      const int32_t before = device_->write_index();
      ASSERT_TRUE(EmulatorPort().Trigger(0));
      const auto deadline = Clock::now() + std::chrono::seconds(10);
      while (device_->write_index() == before && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      ASSERT_NE(device_->write_index(), before) << "frame " << pulse + 1 << " not published";
    }
    std::vector<uint32_t> taken;
    std::set<uint32_t> camera_offsets;  // the camera counts its frames since it was made
    while (device_->read_index() != device_->write_index()) {
      int32_t wait = device_->WaitFrame(c.order);
      if (wait == kWaitSignalled) wait = device_->WaitFrame(c.order);
      ASSERT_EQ(wait, kWaitReady);
      ASSERT_EQ(device_->TakeFrame(frame_.data()), kDeviceOk);
      taken.push_back(static_cast<uint32_t>(device_->taken_sequence()));
      camera_offsets.insert(SequenceOf(frame_) - taken.back());
    }
    EXPECT_EQ(taken, c.taken);
    EXPECT_EQ(camera_offsets.size(), 1u);
    EXPECT_EQ(device_->StopTransfer(), 0);
  }
}

TEST_F(FrameTransfer, NoFrameWithinTheWaitLimitAndStopEndsTheWaitingRead) {
  ASSERT_EQ(device_->WriteControllerRegister(11, 1), 1);
  device_->SetDriverTimeout(600000);  // ten minutes of camera time: only the stop ends the read
  ASSERT_EQ(device_->StartTransfer(), kDeviceOk);
  EXPECT_EQ(device_->WaitFrame(), kWaitFailed);  // 6000 ms of camera time
  const auto start = Clock::now();
  EXPECT_EQ(device_->StopTransfer(), 0);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
}

TEST_F(FrameTransfer, SoftwareTriggerBitsReleaseAFrame) {
  ASSERT_EQ(device_->WriteControllerRegister(11, 1), 1);
  ASSERT_EQ(device_->StartTransfer(), kDeviceOk);
  ASSERT_EQ(device_->SoftwareTrigger(), 1);
  EXPECT_EQ(Emulator().ReadControllerRegister(0, 11), 0x83);  // still in trigger mode
  EXPECT_EQ(TakeFrames(1).size(), 1u);
  EXPECT_EQ(device_->StopTransfer(), 0);
}

// Single reads, as trigger capture makes them: one frame per software trigger, none without.
TEST_F(FrameTransfer, EachSoftwareTriggerReleasesOneSingleRead) {
  ASSERT_EQ(device_->SetTriggerMode(1), 1);
  device_->SetDriverTimeout(1000);
  EXPECT_EQ(device_->CaptureOne(), kDeviceTransferFailed);
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(device_->SoftwareTrigger(), 1);
    EXPECT_EQ(device_->CaptureOne(), kDeviceOk) << i;
  }
  EXPECT_EQ(device_->CaptureOne(), kDeviceTransferFailed);
  EXPECT_EQ(Emulator().GetCounter(0, QUORIX_EMU_COUNTER_FRAMES_DELIVERED), 3);
  device_->CloseCaptureHandle();
}

// Faults during a run end it with status 19; the consumer sees a failed wait and the stop
// reports the status, without hanging.
TEST_F(FrameTransfer, FaultsEndTheRunWithStatusNineteen) {
  struct Case {
    const char* name;
    int32_t fault;
    int32_t amount;
  };
  const Case cases[] = {{"failed read", QUORIX_EMU_FAULT_FAILED_READ, 1},
                        {"second short read", QUORIX_EMU_FAULT_SHORT_READ, 2},
                        {"stall past the driver timeout", QUORIX_EMU_FAULT_STALL, 10000},
                        {"unplug", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset(1);
    device_ = std::make_unique<CQuorixM41TQPLDSdk>(Emulator());
    ASSERT_EQ(device_->SetWindow(0, 0, kWidth, kLines, 0), 0);
    ASSERT_EQ(device_->StartTransfer(), kDeviceOk);
    ASSERT_EQ(TakeFrames(2).size(), 2u);
    if (c.fault != 0) {
      Emulator().InjectFault(0, c.fault, c.amount);
    } else {
      Emulator().Plug(0, false);
    }
    int32_t wait = kWaitReady;
    for (int i = 0; i < 1000 && wait != kWaitFailed; ++i) {
      wait = device_->WaitFrame();
      if (wait == kWaitReady) device_->TakeFrame(frame_.data());
    }
    EXPECT_EQ(wait, kWaitFailed);
    // The consumer's wait limit may run out just before the driver's read timeout ends the
    // stalled read: give the transfer thread a bounded moment to finish its run.
    for (int i = 0; i < 500 && device_->TransferRunning(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(device_->TransferRunning());
    EXPECT_EQ(device_->StopTransfer(), kDeviceTransferFailed);
    EXPECT_EQ(device_->StopTransfer(), 0);
  }
}

// The read that ends a run publishes nothing: no frame event, the write index stays.
TEST_F(FrameTransfer, AFailedOrShortReadIsNeverPublished) {
  struct Case {
    const char* name;
    int32_t fault;
    int32_t amount;
  };
  const Case cases[] = {{"failed read", QUORIX_EMU_FAULT_FAILED_READ, 1},
                        {"short read after a forgiven one", QUORIX_EMU_FAULT_SHORT_READ, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset(1);
    device_ = std::make_unique<CQuorixM41TQPLDSdk>(Emulator());
    ASSERT_EQ(device_->SetWindow(0, 0, kWidth, kLines, 0), 0);
    Emulator().InjectFault(0, c.fault, c.amount);
    ASSERT_EQ(device_->StartTransfer(), kDeviceOk);
    EXPECT_EQ(device_->WaitFrame(), kWaitFailed);
    while (device_->TransferRunning()) std::this_thread::yield();
    EXPECT_EQ(device_->write_index(), 0);
    EXPECT_EQ(device_->WaitFrame(), kWaitFailed);
    EXPECT_EQ(device_->StopTransfer(), kDeviceTransferFailed);
  }
}

TEST_F(FrameTransfer, OneShortReadPerRunIsForgiven) {
  ASSERT_EQ(device_->StartTransfer(), kDeviceOk);
  ASSERT_EQ(TakeFrames(1).size(), 1u);
  Emulator().InjectFault(0, QUORIX_EMU_FAULT_SHORT_READ, 1);
  EXPECT_EQ(TakeFrames(5).size(), 5u);
  EXPECT_EQ(Counter(QUORIX_EMU_COUNTER_FAILED_READS), 1);
  EXPECT_EQ(device_->StopTransfer(), 0);
}

TEST_F(FrameTransfer, ARunWhoseDeviceWillNotOpenEndsWithStatusTen) {
  Emulator().InjectFault(0, QUORIX_EMU_FAULT_REFUSE_OPEN, -1);
  ASSERT_EQ(device_->StartTransfer(), kDeviceOk);
  while (device_->TransferRunning()) std::this_thread::yield();
  EXPECT_EQ(device_->WaitFrame(), kWaitStopped);
  EXPECT_EQ(device_->StopTransfer(), kDeviceNoHandle);
  Emulator().InjectFault(0, QUORIX_EMU_FAULT_REFUSE_OPEN, 0);
  ASSERT_EQ(device_->StartTransfer(), kDeviceOk);
  EXPECT_EQ(TakeFrames(2).size(), 2u);
}

TEST_F(FrameTransfer, DestroyingTheDeviceStopsItsTransfer) {
  ASSERT_EQ(device_->StartTransfer(), kDeviceOk);
  ASSERT_EQ(TakeFrames(1).size(), 1u);
  device_.reset();
  EXPECT_EQ(Counter(QUORIX_EMU_COUNTER_OPEN_HANDLES), 0);
}

}  // namespace
}  // namespace quorix
