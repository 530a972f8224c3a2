// Capture modes and their transitions, preparation counts and the single-frame error paths.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "emulated_camera.h"

namespace quorix::test {
namespace {

// The order of these values matters: Enter uses a Mode as the index into its table, so kContinuous
// (1) starts preview, kPrepared (2) runs Capture and kTrigger (3) starts trigger capture.
enum Mode { kIdle, kContinuous, kPrepared, kTrigger };
enum Operation { kCapture, kSnapShot, kStartPreview, kTriggerStart };

class CaptureModes : public EmulatedCameraTest {
 protected:
  void SetUp() override {
    EmulatedCameraTest::SetUp();
    Quorix_SetPreviewWindow(camera_, nullptr, 0, 0, 0, 0);  // no window for these
  }

  // Every call is made without a window or buffer. The -1 fallback is returned only for a value
  // outside the enum.
  int32_t Run(Operation operation) {
    switch (operation) {
      case kCapture:
        return Quorix_Capture(camera_);
      case kSnapShot:
        return Quorix_SnapShot(camera_, nullptr, 0, 0);
      case kStartPreview:
        return Quorix_StartPreview(camera_);
      case kTriggerStart:
        return Quorix_Trigger(camera_, nullptr, nullptr, 0, 0);
    }
    return -1;
  }

  // The table is indexed by Mode. Its entry 0 is never used, because idle needs no call. Errors
  // are cleared afterwards so that TakeErrors sees only the errors of the operation under test.
  void Enter(Mode mode) {
    const Operation enter[] = {kCapture, kStartPreview, kCapture, kTriggerStart};
    if (mode != kIdle) {
      ASSERT_EQ(Run(enter[mode]), 1);
    }
    ClearErrors();
  }

  int64_t Counter(int32_t counter) { return QuorixEmu_GetCounter(0, counter); }
};

TEST_F(CaptureModes, EachOperationRunsOnlyFromItsModes) {
  struct Case {
    Mode from;
    Operation operation;
    int32_t result;
  };
  // The table gives the result of every operation from every mode. Continuous capture accepts only
  // StartPreview, and a prepared camera accepts only Capture and SnapShot. Trigger capture refuses
  // all four operations.
  const Case cases[] = {
      {kIdle, kCapture, 1},
      {kIdle, kSnapShot, 1},
      {kIdle, kStartPreview, 1},
      {kIdle, kTriggerStart, 1},
      {kContinuous, kCapture, 0},
      {kContinuous, kSnapShot, 0},
      {kContinuous, kStartPreview, 1},
      {kContinuous, kTriggerStart, 0},
      {kPrepared, kCapture, 1},
      {kPrepared, kSnapShot, 1},
      {kPrepared, kStartPreview, 0},
      {kPrepared, kTriggerStart, 0},
      {kTrigger, kCapture, 0},
      {kTrigger, kSnapShot, 0},
      {kTrigger, kStartPreview, 0},
      {kTrigger, kTriggerStart, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "from mode " << c.from << ", operation " << c.operation);
    Enter(c.from);
    EXPECT_EQ(Run(c.operation), c.result);
    // A refused operation records exactly one error, code 1, and an accepted one records none.
    EXPECT_EQ(TakeErrors(), c.result == 1 ? std::vector<int32_t>{} : std::vector<int32_t>{1});
    // Stop leaves every mode for idle, where capture can be prepared again.
    EXPECT_EQ(Quorix_StopPreview(camera_), 1);
    // Capture succeeding here shows the stop really reached idle. The second stop leaves idle
    // again for the next case's Enter.
    EXPECT_EQ(Quorix_Capture(camera_), 1);
    EXPECT_EQ(Quorix_StopPreview(camera_), 1);
    EXPECT_EQ(TakeErrors(), std::vector<int32_t>{});
  }
}

TEST_F(CaptureModes, CaptureTwicePreparesOnceAndKeepsTheCaptureHandleBetweenSnapshots) {
  ASSERT_EQ(Quorix_Capture(camera_), 1);
  // Taken after the first Capture, so if the second Capture sent any command the counter would
  // differ.
  const int64_t commands = Counter(QUORIX_EMU_COUNTER_COMMANDS);
  EXPECT_EQ(Quorix_Capture(camera_), 1);
  EXPECT_EQ(Counter(QUORIX_EMU_COUNTER_COMMANDS), commands);

  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(Quorix_SnapShot(camera_, nullptr, 0, 0), 1);
    // In the prepared mode, exactly one handle stays open across snapshots.
    EXPECT_EQ(Counter(QUORIX_EMU_COUNTER_OPEN_HANDLES), 1);
  }
  const int64_t before = Counter(QUORIX_EMU_COUNTER_COMMANDS);
  ASSERT_EQ(Quorix_SnapShot(camera_, nullptr, 0, 0), 1);
  // This is the command count of one snapshot on an already prepared camera, the baseline for the
  // idle snapshots below.
  const int64_t prepared_snapshot = Counter(QUORIX_EMU_COUNTER_COMMANDS) - before;
  EXPECT_EQ(Quorix_Close(camera_), 1);
  EXPECT_EQ(Counter(QUORIX_EMU_COUNTER_OPEN_HANDLES), 0);

  // Idle: every snapshot prepares the camera again and closes its handle afterwards.
  for (int i = 0; i < 2; ++i) {
    const int64_t start = Counter(QUORIX_EMU_COUNTER_COMMANDS);
    ASSERT_EQ(Quorix_SnapShot(camera_, nullptr, 0, 0), 1);
    // An idle snapshot must send more commands than a prepared one, because it prepares the camera
    // first.
    EXPECT_GT(Counter(QUORIX_EMU_COUNTER_COMMANDS) - start, prepared_snapshot);
    EXPECT_EQ(Counter(QUORIX_EMU_COUNTER_OPEN_HANDLES), 0);
  }
  EXPECT_EQ(Quorix_StartPreview(camera_), 1);  // the snapshots left the camera idle
  EXPECT_EQ(TakeErrors(), std::vector<int32_t>{});
}

TEST_F(CaptureModes, GetImageCopiesOnlyAFinishedImageIntoABufferThatHoldsIt) {
  const int32_t size = RowBytes(kFullWidth, 8) * kFullHeight;
  std::vector<uint8_t> buffer(static_cast<size_t>(size));
  // Before any snapshot there is no finished image to copy, so error 5 is recorded.
  EXPECT_EQ(Quorix_GetImage(camera_, buffer.data(), size, 1), 0);
  EXPECT_EQ(TakeErrors(), std::vector<int32_t>{5});

  ASSERT_EQ(Quorix_SnapShot(camera_, nullptr, 0, 0), 1);
  EXPECT_EQ(Quorix_GetImage(camera_, nullptr, size, 1), 0);
  EXPECT_EQ(TakeErrors(), std::vector<int32_t>{5});
  EXPECT_EQ(Quorix_GetImage(camera_, buffer.data(), size - 1, 1), 0);
  // A buffer one byte short records error 5 twice for one call. The snapshot below shows the same
  // pair of errors.
  EXPECT_EQ(TakeErrors(), (std::vector<int32_t>{5, 5}));
  EXPECT_EQ(Quorix_SnapShot(camera_, buffer.data(), size - 1, 1), 0);
  EXPECT_EQ(TakeErrors(), (std::vector<int32_t>{5, 5}));
  // The full-size copy still succeeds after the failed calls, so the finished image from the
  // earlier snapshot is still held.
  EXPECT_EQ(Quorix_GetImage(camera_, buffer.data(), size, 1), 1);
  EXPECT_EQ(TakeErrors(), std::vector<int32_t>{});
}

// Both camera objects use emulated instance 0, so the second is refused while the first streams.
// Each refused preparation records errors 1 and then 2.
TEST_F(CaptureModes, ACameraThatIsNotThereOrInUseIsNotPrepared) {
  MessageWindow other_notify;
  const QuorixHandle other = Quorix_Initialize(other_notify.handle());
  ASSERT_NE(other, 0);
  ASSERT_EQ(Quorix_StartPreview(camera_), 1);
  // The instance streams to the first camera object.
  EXPECT_EQ(Quorix_StartPreview(other), 0);
  EXPECT_EQ(Quorix_Capture(other), 0);
  std::vector<int32_t> errors;
  // Errors are read in order until 0 marks the queue as empty.
  for (int32_t e = Quorix_GetLastError(other); e != 0; e = Quorix_GetLastError(other)) {
    errors.push_back(e);
  }
  EXPECT_EQ(errors, (std::vector<int32_t>{1, 2, 1, 2}));
  ASSERT_EQ(Quorix_StopPreview(camera_), 1);
  // Once the first object has stopped, the second object can prepare.
  EXPECT_EQ(Quorix_Capture(other), 1);
  Quorix_Release(other);

  // No camera attached: initialisation succeeds, every capture preparation reports it.
  ASSERT_EQ(QuorixEmu_Configure(0), 1);
  QuorixHandle absent = Quorix_Initialize(nullptr);
  ASSERT_NE(absent, 0);
  // This drains whatever Initialize recorded about the missing camera, so only the errors of each
  // operation are checked below.
  while (Quorix_GetLastError(absent) != 0) {
  }
  for (Operation operation : {kCapture, kSnapShot, kStartPreview, kTriggerStart}) {
    // Run and TakeErrors act on camera_, so the handles are swapped around each call. Swapping
    // back leaves camera_ as the fixture's own handle.
    std::swap(camera_, absent);
    EXPECT_EQ(Run(operation), 0);
    EXPECT_EQ(TakeErrors(), (std::vector<int32_t>{1, 2})) << operation;
    std::swap(camera_, absent);
  }
  Quorix_Release(absent);
}

// Zero is returned both for a real handle and for handle 0.
TEST_F(CaptureModes, StatusIsAlwaysZero) {
  EXPECT_EQ(Quorix_GetStatus(camera_, 0), 0);
  EXPECT_EQ(Quorix_GetStatus(0, 7), 0);
}

}  // namespace
}  // namespace quorix::test
