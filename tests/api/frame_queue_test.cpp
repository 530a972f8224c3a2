// The frame queue (QuorixExt.h): application buffers filled in arrival order, each frame's
// record, the account of lost frames, and the ends of capture that wake waiters.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "QuorixExt.h"
#include "emulated_camera.h"

namespace quorix::test {
namespace {

// This is real time, not camera time. A wait that runs out counts as a failure in TakeFrames and
// in the direct waits.
constexpr int32_t kWaitMs = 5000;  // real time for a frame that must come

// Frames of 8 bits: colour mode 0 keeps the raw frame, whose first four pixels carry the camera's
// sequence number, so a buffer's bytes say which frame it holds.
uint32_t StampedSequence(const uint8_t* image) {
  // memcpy reads the four stamp bytes in host order without an unaligned or type-punned access.
  uint32_t sequence = 0;
  std::memcpy(&sequence, image, sizeof sequence);
  return sequence;
}

// The record is zeroed and carries its own size. WaitFrame refuses a record whose size is too
// small: the argument test passes 4 and gets an argument error.
QuorixExtFrame EmptyRecord() {
  QuorixExtFrame frame{};
  frame.size = sizeof frame;
  return frame;
}

// The function uses EXPECT, not ASSERT, because gtest's ASSERT macros can only be used in
// functions that return void.
QuorixExtStreamStatistics Statistics(QuorixHandle camera) {
  QuorixExtStreamStatistics s{};
  s.size = sizeof s;
  EXPECT_EQ(QuorixExt_GetStreamStatistics(camera, &s), 1);
  return s;
}

class FrameQueue : public EmulatedCameraTest {
 protected:
  // The buffer size is queried only after the 320 by 240 capture window is set, so each buffer
  // fits exactly one image of that geometry. A later change to a larger window makes these buffers
  // too small, as one test shows.
  void SetUp() override {
    EmulatedCameraTest::SetUp();
    Quorix_SetPreviewWindow(camera_, nullptr, 0, 0, 0, 0);
    ASSERT_EQ(Quorix_SetCaptureWindowEx(camera_, 320, 0, 320, 240, 0, 240), 1);
    image_bytes_ = QuorixExt_GetBufferSize(camera_, 1, nullptr);
    ASSERT_EQ(QuorixExt_SetFrameQueue(camera_, QUORIX_EXT_QUEUE_TOP_DOWN), QUORIX_EXT_OK);
  }

  // `count` buffers of one image each, all queued. Their bytes are filled with a pattern, so a
  // write into a buffer the application holds shows.
  void QueueBuffers(size_t count) {
    // This replaces any earlier buffers and frees their memory, so it is only called when no
    // earlier buffer is still queued, for example after a drain has handed them back.
    buffers_.assign(count, std::vector<uint8_t>(static_cast<size_t>(image_bytes_), 0xA5));
    for (auto& buffer : buffers_) {
      ASSERT_EQ(QuorixExt_QueueBuffer(camera_, buffer.data(), image_bytes_), QUORIX_EXT_OK);
    }
  }

  // Takes frames until `count` came; each must be complete, with its record's number stamped in
  // its pixels. Buffers go back to the queue at once unless `hold` says otherwise.
  std::vector<QuorixExtFrame> TakeFrames(size_t count, bool requeue = true) {
    std::vector<QuorixExtFrame> frames;
    while (frames.size() < count) {
      QuorixExtFrame frame = EmptyRecord();
      // If a wait fails, the loop stops and the vector comes back shorter than `count`, so callers
      // check its size.
      const int32_t status = QuorixExt_WaitFrame(camera_, kWaitMs, &frame);
      EXPECT_EQ(status, QUORIX_EXT_OK) << QuorixExt_ErrorText(status);
      if (status != QUORIX_EXT_OK) break;
      // The stamp matching the record's sequence shows that the buffer holds the frame the record
      // describes.
      EXPECT_EQ(StampedSequence(static_cast<uint8_t*>(frame.buffer)), frame.sequence);
      frames.push_back(frame);
      if (requeue) {
        // The buffer is queued again with the same pointer and size that the record returned.
        EXPECT_EQ(QuorixExt_QueueBuffer(camera_, frame.buffer, frame.buffer_size), QUORIX_EXT_OK);
      }
    }
    return frames;
  }

  // Takes back everything after a stop: the records up to the end status.
  std::vector<QuorixExtFrame> DrainAfterEnd(int32_t* end_status) {
    std::vector<QuorixExtFrame> records;
    for (;;) {
      QuorixExtFrame frame = EmptyRecord();
      // A zero timeout never blocks. The first record without a buffer marks the end, and its
      // status is the reason capture ended.
      const int32_t status = QuorixExt_WaitFrame(camera_, 0, &frame);
      if (frame.buffer == nullptr) {
        *end_status = status;
        // The end record is kept because its `lost_before` may still count frames that callers
        // have to add up.
        records.push_back(frame);
        return records;
      }
      records.push_back(frame);
    }
  }

  // Bytes for one image in the SetUp geometry, as reported by the library.
  int64_t image_bytes_ = 0;
  // These vectors own every queued buffer, so they have to outlive the queue's use of it.
  std::vector<std::vector<uint8_t>> buffers_;
};

TEST_F(FrameQueue, FramesComeInOrderWithTheCamerasNumbersTimesAndGeometry) {
  QueueBuffers(4);
  ASSERT_EQ(QuorixExt_SetFrameDelivery(camera_, QUORIX_EXT_DELIVER_EVERY_FRAME), 1);
  // This is read before capture starts, so every frame's arrival time has to be later.
  const uint64_t before = Statistics(camera_).last_arrival_us;
  ASSERT_EQ(Quorix_StartPreview(camera_), 1);
  // Twelve frames with four buffers means each buffer is filled and queued again several times.
  const std::vector<QuorixExtFrame> frames = TakeFrames(12);
  ASSERT_EQ(Quorix_StopPreview(camera_), 1);
  ASSERT_EQ(frames.size(), 12u);
  for (size_t i = 0; i < frames.size(); ++i) {
    const QuorixExtFrame& f = frames[i];
    EXPECT_EQ(f.status, QUORIX_EXT_OK);
    EXPECT_EQ(f.width, 320);
    EXPECT_EQ(f.height, 240);
    EXPECT_EQ(f.bits_per_pixel, 8);
    EXPECT_EQ(f.row_bytes, 320);
    EXPECT_EQ(f.color_mode, 0);
    EXPECT_EQ(f.row_order, QUORIX_EXT_QUEUE_TOP_DOWN);
    EXPECT_EQ(f.buffer_size, image_bytes_);
    EXPECT_GT(f.arrival_us, before);
    if (i == 0) continue;
    // A fast consumer on a camera that loses nothing: consecutive numbers, rising times.
    EXPECT_EQ(f.sequence, frames[i - 1].sequence + 1 + f.lost_before);
    // The loss is split into its three reasons with nothing left over.
    EXPECT_EQ(f.lost_before, f.lost_no_buffer + f.lost_overwritten + f.lost_failed_read);
    EXPECT_GT(f.arrival_us, frames[i - 1].arrival_us);
  }
  const QuorixExtStreamStatistics s = Statistics(camera_);
  // Capture keeps running until the stop, so more than twelve frames can have been queued.
  EXPECT_GE(s.frames_queued, 12u);
  // Every converted frame either filled a buffer or was lost for want of one. Every delivered
  // frame either converted or was lost to overwriting or a failed read.
  EXPECT_EQ(s.frames_converted, s.frames_queued + s.lost_no_buffer);
  EXPECT_EQ(s.frames_delivered, s.frames_converted + s.lost_overwritten + s.lost_failed_read);
}

TEST_F(FrameQueue, HeldBuffersKeepTheirBytesAndFramesWithoutABufferAreCountedLost) {
  QueueBuffers(2);
  ASSERT_EQ(QuorixExt_SetFrameDelivery(camera_, QUORIX_EXT_DELIVER_EVERY_FRAME), 1);
  ASSERT_EQ(Quorix_StartPreview(camera_), 1);
  // Both buffers held: every further frame finds none free.
  std::vector<QuorixExtFrame> held = TakeFrames(2, false);
  ASSERT_EQ(held.size(), 2u);
  std::vector<std::vector<uint8_t>> copies;
  for (const auto& f : held) {
    const auto* bytes = static_cast<uint8_t*>(f.buffer);
    copies.emplace_back(bytes, bytes + image_bytes_);
  }
  // Polling the statistics until five more frames have been converted proves that frames kept
  // coming while both buffers were held.
  const uint64_t converted = Statistics(camera_).frames_converted;
  while (Statistics(camera_).frames_converted < converted + 5) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  for (size_t i = 0; i < held.size(); ++i) {
    // The held buffers' bytes are unchanged, so nothing is written into a buffer while the
    // application holds it.
    EXPECT_EQ(std::memcmp(held[i].buffer, copies[i].data(), copies[i].size()), 0);
  }
  // Back in the queue, the next frame says how many were lost for want of a buffer.
  for (const auto& f : held) ASSERT_EQ(QuorixExt_QueueBuffer(camera_, f.buffer, f.buffer_size), 0);
  const std::vector<QuorixExtFrame> next = TakeFrames(1);
  ASSERT_EQ(next.size(), 1u);
  EXPECT_GE(next[0].lost_no_buffer, 5u);
  // Numbering continues across the lost frames from the last held one.
  EXPECT_EQ(next[0].sequence, held[1].sequence + 1 + next[0].lost_before);
  ASSERT_EQ(Quorix_StopPreview(camera_), 1);
  const QuorixExtStreamStatistics s = Statistics(camera_);
  EXPECT_GE(s.lost_no_buffer, 5u);
  EXPECT_EQ(s.frames_converted, s.frames_queued + s.lost_no_buffer);
  EXPECT_EQ(s.frames_delivered, s.frames_converted + s.lost_overwritten + s.lost_failed_read);
}

TEST_F(FrameQueue, EveryFrameIsHandedOverOrCountedWithItsReasonUpToTheEnd) {
  // Short reads lose frames inside the run (the transfer goes on after the first), a held-up
  // consumer loses frames to the ring, too few buffers lose frames for want of one.
  QueueBuffers(3);
  // The fault makes one read come up short. Capture continues after it, and the frame counts as
  // lost to a failed read.
  ASSERT_EQ(QuorixEmu_InjectFault(0, QUORIX_EMU_FAULT_SHORT_READ, 1), 1);
  ASSERT_EQ(Quorix_StartPreview(camera_), 1);
  // A `last_sequence` of 0 means no frame has been seen yet, so the first frame is not compared
  // with a predecessor.
  uint64_t handed_over = 0, lost = 0, last_sequence = 0;
  for (int i = 0; i < 30; ++i) {
    QuorixExtFrame f = EmptyRecord();
    ASSERT_EQ(QuorixExt_WaitFrame(camera_, kWaitMs, &f), QUORIX_EXT_OK);
    if (last_sequence != 0) {
      EXPECT_EQ(f.sequence, last_sequence + 1 + f.lost_before);
    }
    last_sequence = f.sequence;
    ++handed_over;
    lost += f.lost_before;
    // Sleeping 40 ms on frames 0, 7, 14, 21 and 28 holds up the consumer long enough for frames to
    // be overwritten or to find no buffer.
    if (i % 7 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(40));
    ASSERT_EQ(QuorixExt_QueueBuffer(camera_, f.buffer, f.buffer_size), QUORIX_EXT_OK);
  }
  ASSERT_EQ(Quorix_StopPreview(camera_), 1);
  int32_t end = 0;
  // The drain adds the frames that were still waiting and every loss count, including the one on
  // the end record.
  for (const QuorixExtFrame& f : DrainAfterEnd(&end)) {
    if (f.status == QUORIX_EXT_OK) ++handed_over;
    lost += f.lost_before;
  }
  EXPECT_EQ(end, QUORIX_EXT_ERR_STOPPED);
  const QuorixExtStreamStatistics s = Statistics(camera_);
  EXPECT_EQ(s.short_reads, 1u);
  EXPECT_GE(s.lost_failed_read, 1u);
  // Each frame handed over was queued once, and every delivered frame was either handed over or
  // lost for one of the three reasons.
  EXPECT_EQ(s.frames_queued, handed_over);
  EXPECT_EQ(s.frames_delivered, handed_over + lost);
  EXPECT_EQ(s.lost_no_buffer + s.lost_overwritten + s.lost_failed_read, lost);
}

TEST_F(FrameQueue, AStopAReleaseAndAnUnplugWakeWaitersAndHandEveryBufferBack) {
  struct Case {
    const char* name;
    int32_t expected;
  };
  // Each case starts capture again on the same handle. Release is last because it removes the
  // handle and the loop breaks after it.
  for (const Case c :
       {Case{"stop", QUORIX_EXT_ERR_STOPPED}, Case{"unplug", QUORIX_EXT_ERR_CAMERA_LOST},
        Case{"release", QUORIX_EXT_ERR_RELEASED}}) {
    SCOPED_TRACE(c.name);
    const std::string end = c.name;
    QueueBuffers(3);
    ASSERT_EQ(Quorix_StartPreview(camera_), 1);
    // Every buffer filled and taken, so the waiters below find nothing to take.
    const std::vector<QuorixExtFrame> held = TakeFrames(3, false);
    ASSERT_EQ(held.size(), 3u);
    // No more frames: those already read find no buffer, and the one queued again stays free
    // until the end hands it back.
    ASSERT_EQ(QuorixEmu_AllowFrames(0, 0), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(QuorixExt_QueueBuffer(camera_, held[0].buffer, held[0].buffer_size), 0);
    std::atomic<int> woken{0};
    // Each slot is written by only one waiter and read only after join. `woken` counts the waiters
    // that have returned.
    std::vector<int32_t> statuses(2, -1);
    std::vector<std::thread> waiters;
    for (size_t i = 0; i < statuses.size(); ++i) {
      waiters.emplace_back([&, i] {
        // Takes frames until the end reaches it.
        for (;;) {
          QuorixExtFrame f = EmptyRecord();
          // A timeout of -1 waits without limit, so only the end wakes the waiter.
          const int32_t status = QuorixExt_WaitFrame(camera_, -1, &f);
          if (status == QUORIX_EXT_OK) continue;  // a frame read before frames were held back
          statuses[i] = status;
          ++woken;
          return;
        }
      });
    }
    // The pause gives both waiters time to block before the end comes.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (end == "stop") {
      ASSERT_EQ(Quorix_StopPreview(camera_), 1);
    }
    if (end == "unplug") {
      ASSERT_EQ(QuorixEmu_Plug(0, 0), 1);
    }
    if (end == "release") {
      ASSERT_EQ(Quorix_Release(camera_), 1);
    }
    for (auto& waiter : waiters) waiter.join();
    EXPECT_EQ(woken.load(), 2);
    for (const int32_t status : statuses) {
      // A waiter whose call began only after the release finds the handle gone.
      if (end == "release" && status == QUORIX_EXT_ERR_UNKNOWN_HANDLE) continue;
      EXPECT_EQ(status, c.expected);
    }
    if (end == "release") {
      // Frames are allowed again to show that a released handle writes nothing, even with frames
      // arriving.
      ASSERT_EQ(QuorixEmu_AllowFrames(0, -1), 1);
      // Nothing is written into any buffer once the release returned; the handle is gone.
      std::vector<uint8_t> before = buffers_[1];
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      EXPECT_EQ(buffers_[1], before);
      QuorixExtFrame f = EmptyRecord();
      EXPECT_EQ(QuorixExt_WaitFrame(camera_, 0, &f), QUORIX_EXT_ERR_UNKNOWN_HANDLE);
      // A fresh handle is made for the fixture's later use, and the loop ends here because the old
      // handle is gone.
      camera_ = Quorix_Initialize(notify_.handle());
      ASSERT_NE(camera_, 0);
      break;
    }
    int32_t final_status = 0;
    // The drain takes back the held buffers and ends with the same reason the waiters saw.
    DrainAfterEnd(&final_status);
    EXPECT_EQ(final_status, c.expected);
    // Capture has already ended, so the result is not checked.
    Quorix_StopPreview(camera_);
    if (end == "unplug") {
      // The unplug shows up as exactly one failed read. Plugging back in restores the camera for
      // the next case.
      EXPECT_EQ(Statistics(camera_).failed_reads, 1u);
      ASSERT_EQ(QuorixEmu_Plug(0, 1), 1);
    }
    ASSERT_EQ(QuorixEmu_AllowFrames(0, -1), 1);
  }
}

TEST_F(FrameQueue, BadArgumentsGiveAClearStatusAndWriteNothing) {
  // Only the first half is ever queued, and the 0x5A fill of the second half is checked at the
  // end.
  std::vector<uint8_t> buffer(static_cast<size_t>(image_bytes_) * 2, 0x5A);
  uint8_t* const data = buffer.data();
  EXPECT_EQ(QuorixExt_QueueBuffer(0, data, image_bytes_), QUORIX_EXT_ERR_UNKNOWN_HANDLE);
  // An offset handle shows that any value the library did not hand out is refused.
  EXPECT_EQ(QuorixExt_QueueBuffer(camera_ + 1000, data, image_bytes_),
            QUORIX_EXT_ERR_UNKNOWN_HANDLE);
  EXPECT_EQ(QuorixExt_QueueBuffer(camera_, nullptr, image_bytes_), QUORIX_EXT_ERR_ARGUMENT);
  EXPECT_EQ(QuorixExt_QueueBuffer(camera_, data, 0), QUORIX_EXT_ERR_ARGUMENT);
  EXPECT_EQ(QuorixExt_QueueBuffer(camera_, data, -1), QUORIX_EXT_ERR_ARGUMENT);
  EXPECT_EQ(QuorixExt_QueueBuffer(camera_, data, image_bytes_ - 1),
            QUORIX_EXT_ERR_BUFFER_TOO_SMALL);
  ASSERT_EQ(QuorixExt_QueueBuffer(camera_, data, image_bytes_), QUORIX_EXT_OK);
  EXPECT_EQ(QuorixExt_QueueBuffer(camera_, data, image_bytes_), QUORIX_EXT_ERR_BUFFER_QUEUED);
  // A pointer that overlaps the queued buffer by one byte counts as already queued.
  EXPECT_EQ(QuorixExt_QueueBuffer(camera_, data + image_bytes_ - 1, image_bytes_),
            QUORIX_EXT_ERR_BUFFER_QUEUED);
  // Rejected modes leave the top-down mode set in SetUp.
  EXPECT_EQ(QuorixExt_SetFrameQueue(camera_, 3), QUORIX_EXT_ERR_ARGUMENT);
  EXPECT_EQ(QuorixExt_SetFrameQueue(camera_, -1), QUORIX_EXT_ERR_ARGUMENT);
  EXPECT_EQ(QuorixExt_GetFrameQueue(camera_), QUORIX_EXT_QUEUE_TOP_DOWN);
  EXPECT_EQ(QuorixExt_GetFrameQueue(0), -1);
  EXPECT_EQ(QuorixExt_SetFrameQueue(0, QUORIX_EXT_QUEUE_OFF), QUORIX_EXT_ERR_UNKNOWN_HANDLE);

  QuorixExtFrame small{};
  small.size = 4;
  EXPECT_EQ(QuorixExt_WaitFrame(camera_, 0, nullptr), QUORIX_EXT_ERR_ARGUMENT);
  // A record that is too small is refused without being written, so its status stays 0.
  EXPECT_EQ(QuorixExt_WaitFrame(camera_, 0, &small), QUORIX_EXT_ERR_ARGUMENT);
  EXPECT_EQ(small.status, 0);
  QuorixExtFrame frame = EmptyRecord();
  EXPECT_EQ(QuorixExt_WaitFrame(0, 0, &frame), QUORIX_EXT_ERR_UNKNOWN_HANDLE);
  // No capture has run: the wait ends at once.
  EXPECT_EQ(QuorixExt_WaitFrame(camera_, 1000, &frame), QUORIX_EXT_ERR_STOPPED);
  EXPECT_EQ(frame.buffer, nullptr);
  EXPECT_EQ(QuorixExt_GetFrameRecord(nullptr, &frame), QUORIX_EXT_ERR_ARGUMENT);
  QuorixFrameInfo stranger{};
  // A zeroed info that the library never filled is refused.
  EXPECT_EQ(QuorixExt_GetFrameRecord(&stranger, &frame), QUORIX_EXT_ERR_ARGUMENT);
  EXPECT_EQ(QuorixExt_FlushFrameQueue(0), QUORIX_EXT_ERR_UNKNOWN_HANDLE);
  EXPECT_STREQ(QuorixExt_ErrorText(QUORIX_EXT_ERR_BUFFER_QUEUED),
               "the buffer, or memory overlapping it, is already queued");

  // Flushed while idle, the buffer is the application's: queued again, it is accepted.
  EXPECT_EQ(QuorixExt_FlushFrameQueue(camera_), QUORIX_EXT_OK);
  EXPECT_EQ(QuorixExt_QueueBuffer(camera_, data, image_bytes_), QUORIX_EXT_OK);
  ASSERT_EQ(Quorix_StartPreview(camera_), 1);
  EXPECT_EQ(QuorixExt_FlushFrameQueue(camera_), QUORIX_EXT_ERR_BUSY);
  ASSERT_EQ(Quorix_StopPreview(camera_), 1);
  EXPECT_EQ(QuorixExt_FlushFrameQueue(camera_), QUORIX_EXT_OK);
  // Nothing is written past the queued image, not even while capture was running.
  EXPECT_TRUE(std::all_of(buffer.begin() + image_bytes_, buffer.end(),
                          [](uint8_t b) { return b == 0x5A; }));
}

TEST_F(FrameQueue, AStartWithLargerImagesHandsBackBuffersTooSmallUnwritten) {
  QueueBuffers(1);
  // The buffer was sized for 320 by 240, so the 640 by 480 window makes it too small.
  ASSERT_EQ(Quorix_SetCaptureWindowEx(camera_, 640, 0, 640, 480, 0, 480), 1);
  ASSERT_EQ(Quorix_StartPreview(camera_), 1);
  QuorixExtFrame f = EmptyRecord();
  // The buffer comes back without a frame: the record names it and reports width 0.
  EXPECT_EQ(QuorixExt_WaitFrame(camera_, kWaitMs, &f), QUORIX_EXT_ERR_BUFFER_TOO_SMALL);
  EXPECT_EQ(f.buffer, buffers_[0].data());
  EXPECT_EQ(f.width, 0);
  ASSERT_EQ(Quorix_StopPreview(camera_), 1);
  EXPECT_TRUE(
      std::all_of(buffers_[0].begin(), buffers_[0].end(), [](uint8_t b) { return b == 0xA5; }));
}

TEST_F(FrameQueue, TriggeredFramesComeThroughTheQueueAndShortReadsAreCounted) {
  QueueBuffers(4);
  // The first two triggered reads come up short and give no frame.
  ASSERT_EQ(QuorixEmu_InjectFault(0, QUORIX_EMU_FAULT_SHORT_READ, 2), 1);
  ASSERT_EQ(Quorix_Trigger(camera_, frames_.handle(), nullptr, 0, 1), 1);
  uint64_t last_sequence = 0, lost = 0;
  int frames = 0;
  for (int i = 0; i < 8; ++i) {
    ASSERT_EQ(QuorixEmu_Trigger(0), 1);
    if (i < 2) continue;  // the short reads: no frame
    QuorixExtFrame f = EmptyRecord();
    ASSERT_EQ(QuorixExt_WaitFrame(camera_, kWaitMs, &f), QUORIX_EXT_OK);
    EXPECT_EQ(StampedSequence(static_cast<uint8_t*>(f.buffer)), f.sequence);
    if (last_sequence != 0) {
      // The short reads happen before the first frame taken, so from then on the numbers are
      // consecutive.
      EXPECT_EQ(f.sequence, last_sequence + 1);
    }
    last_sequence = f.sequence;
    lost += f.lost_failed_read;
    ++frames;
    ASSERT_EQ(QuorixExt_QueueBuffer(camera_, f.buffer, f.buffer_size), QUORIX_EXT_OK);
  }
  EXPECT_EQ(frames, 6);
  // Both short reads are counted as lost to a failed read, on frames that followed them.
  EXPECT_EQ(lost, 2u);
  ASSERT_EQ(Quorix_StopPreview(camera_), 1);
  const QuorixExtStreamStatistics s = Statistics(camera_);
  EXPECT_EQ(s.short_reads, 2u);
  EXPECT_EQ(s.failed_reads, 2u);
  EXPECT_EQ(s.lost_failed_read, 2u);
  // Eight triggers were delivered: six frames were queued and two were lost.
  EXPECT_EQ(s.frames_delivered, 8u);
  EXPECT_EQ(s.frames_queued, 6u);
  // Each short read was reported as a failed frame.
  EXPECT_EQ(TakeErrors(), (std::vector<int32_t>{QUORIX_ERR_TRANSFER, QUORIX_ERR_TRANSFER}));
}

TEST_F(FrameQueue, ASoftwareTriggerGivesOneFrameOfARunningTriggerCaptureOnly) {
  QueueBuffers(2);
  // A software trigger needs a trigger capture: it is refused both when idle and during
  // free-running preview.
  EXPECT_EQ(QuorixExt_SoftwareTrigger(camera_), QUORIX_EXT_ERR_STOPPED);
  EXPECT_EQ(QuorixExt_SoftwareTrigger(0), QUORIX_EXT_ERR_UNKNOWN_HANDLE);
  ASSERT_EQ(Quorix_StartPreview(camera_), 1);
  EXPECT_EQ(QuorixExt_SoftwareTrigger(camera_), QUORIX_EXT_ERR_STOPPED);
  ASSERT_EQ(Quorix_StopPreview(camera_), 1);
  int32_t ignored = 0;
  // Draining hands back the buffers so the next QueueBuffers may replace them.
  DrainAfterEnd(&ignored);
  QueueBuffers(2);
  ASSERT_EQ(Quorix_Trigger(camera_, nullptr, nullptr, 0, 1), 1);
  QuorixExtFrame f = EmptyRecord();
  // Without a trigger, no frame comes within 200 ms.
  EXPECT_EQ(QuorixExt_WaitFrame(camera_, 200, &f), QUORIX_EXT_ERR_TIMEOUT);  // no trigger yet
  ASSERT_EQ(QuorixExt_SoftwareTrigger(camera_), QUORIX_EXT_OK);
  ASSERT_EQ(QuorixExt_WaitFrame(camera_, kWaitMs, &f), QUORIX_EXT_OK);
  EXPECT_EQ(StampedSequence(static_cast<uint8_t*>(f.buffer)), f.sequence);
  ASSERT_EQ(Quorix_StopPreview(camera_), 1);
}

TEST_F(FrameQueue, TheClassicMessageReachesTheSameNumberAndTime) {
  // Queue off, the frame goes to the application's single buffer, and a message is posted for it.
  ASSERT_EQ(QuorixExt_SetFrameQueue(camera_, QUORIX_EXT_QUEUE_OFF), QUORIX_EXT_OK);
  std::vector<uint8_t> buffer(static_cast<size_t>(image_bytes_));
  ASSERT_EQ(Quorix_CallBackPreview(camera_, frames_.handle(), buffer.data(),
                                   static_cast<int32_t>(image_bytes_), 1),
            1);
  std::vector<PostedMessage> seen;
  ASSERT_TRUE(WaitFrames(1, &seen));
  // The message's wparam carries the frame's info, which GetFrameRecord turns into a record.
  const auto* info = reinterpret_cast<const QuorixFrameInfo*>(seen.back().wparam);
  QuorixExtFrame record = EmptyRecord();
  ASSERT_EQ(QuorixExt_GetFrameRecord(info, &record), QUORIX_EXT_OK);
  ASSERT_EQ(Quorix_StopPreview(camera_), 1);
  // After the stop the buffer holds the last frame, which the record describes.
  EXPECT_EQ(QuorixExt_GetFrameRecord(info, &record), QUORIX_EXT_OK);
  EXPECT_EQ(record.status, QUORIX_EXT_OK);
  EXPECT_EQ(record.buffer, buffer.data());
  // The record's number matches the stamp in the buffer and the statistics' last frame.
  EXPECT_EQ(record.sequence, StampedSequence(buffer.data()));
  EXPECT_EQ(record.sequence, Statistics(camera_).last_sequence);
  EXPECT_EQ(record.arrival_us, Statistics(camera_).last_arrival_us);
  EXPECT_EQ(record.width, 320);
}

TEST_F(FrameQueue, StartPreviewDoesNotWriteIntoAnEarlierCallsBuffer) {
  ASSERT_EQ(QuorixExt_SetFrameQueue(camera_, QUORIX_EXT_QUEUE_OFF), QUORIX_EXT_OK);
  // With the queue off, frames are written into this buffer and a message is posted for each.
  std::vector<uint8_t> earlier(static_cast<size_t>(image_bytes_), 0);
  ASSERT_EQ(Quorix_CallBackPreview(camera_, frames_.handle(), earlier.data(),
                                   static_cast<int32_t>(image_bytes_), 1),
            1);
  ASSERT_TRUE(WaitFrames(1));
  ASSERT_EQ(Quorix_StopPreview(camera_), 1);
  // The loop drains the messages posted before the stop so that the final check sees only new
  // ones.
  while (frames_.Next(0)) {
  }
  // Refilling the buffer shows whether StartPreview writes into it again.
  std::fill(earlier.begin(), earlier.end(), 0xEE);
  ASSERT_EQ(Quorix_StartPreview(camera_), 1);
  const uint64_t converted = Statistics(camera_).frames_converted;
  // Polling waits until three frames have been converted under StartPreview.
  while (Statistics(camera_).frames_converted < converted + 3) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(Quorix_StopPreview(camera_), 1);
  EXPECT_TRUE(std::all_of(earlier.begin(), earlier.end(), [](uint8_t b) { return b == 0xEE; }));
  // StartPreview posts no frame messages for the earlier callback.
  EXPECT_FALSE(frames_.Next(0).has_value());
}

}  // namespace
}  // namespace quorix::test
