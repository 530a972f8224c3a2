/*
 * Runs capture into buffers the stream owns. The constructor sizes each buffer to one image of the
 * current settings, queues them all and starts capture. Next waits for a filled frame and tallies
 * it, and the caller hands it back with Requeue. Stop or the destructor halts capture and drains
 * the queue. Every call goes through the session's handle, so the session must outlive the stream.
 */
#include "queued_stream.h"

namespace quorix_tool {

QueuedStream::QueuedStream(Session& session, int32_t buffers, bool every_frame, CaptureStart start)
    : session_(session) {
  const QuorixHandle h = session.handle();
  const int64_t bytes = QuorixExt_GetBufferSize(h, 1, nullptr);
  // A non-positive size means the current window gives no image, so nothing is queued or started.
  if (bytes <= 0) throw ToolError("the capture window gives no image");
  buffers_.assign(static_cast<size_t>(buffers), std::vector<uint8_t>(static_cast<size_t>(bytes)));
  QuorixExt_SetFrameQueue(h, QUORIX_EXT_QUEUE_TOP_DOWN);
  QuorixExt_SetFrameDelivery(
      h, every_frame ? QUORIX_EXT_DELIVER_EVERY_FRAME : QUORIX_EXT_DELIVER_NEWEST);
  for (auto& buffer : buffers_) {
    const int32_t status = QuorixExt_QueueBuffer(h, buffer.data(), bytes);
    if (status != QUORIX_EXT_OK) {
      throw ToolError(std::string("queue a frame buffer: ") + QuorixExt_ErrorText(status));
    }
  }
  Quorix_SetPreviewWindow(h, nullptr, 0, 0, 0, 0);  // a tool shows no preview window
  if (start == CaptureStart::kTrigger) {
    session.Check(Quorix_Trigger(h, session.window().handle(), nullptr, 0, 1),
                  "start trigger capture");
  } else {
    session.Check(Quorix_StartPreview(h), "start continuous capture");
  }
  running_ = true;
}

QueuedStream::~QueuedStream() {
  if (running_) Quorix_StopPreview(session_.handle());
  QuorixExt_FlushFrameQueue(session_.handle());
}

void QueuedStream::Count(const QuorixExtFrame& frame) {
  account_.lost_no_buffer += frame.lost_no_buffer;
  account_.lost_overwritten += frame.lost_overwritten;
  account_.lost_failed_read += frame.lost_failed_read;
  // Losses are summed from every record, even one without an image; only records with an OK status
  // count as frames.
  if (frame.status != QUORIX_EXT_OK) return;
  if (account_.frames == 0) {
    account_.first_sequence = frame.sequence;
    account_.first_arrival_us = frame.arrival_us;
  }
  // A gap counts places, not frames: the sequences 5, 6, 9 give one gap although 7 and 8 are both
  // missing.
  if (account_.frames > 0 && frame.sequence != account_.last_sequence + 1) ++account_.gaps;
  account_.last_sequence = frame.sequence;
  account_.last_arrival_us = frame.arrival_us;
  ++account_.frames;
}

int32_t QueuedStream::Next(int32_t timeout_ms, QuorixExtFrame& frame) {
  frame = QuorixExtFrame{};
  frame.size = sizeof frame;
  const int32_t status = QuorixExt_WaitFrame(session_.handle(), timeout_ms, &frame);
  // A timeout carries no record, so nothing is counted.
  if (status == QUORIX_EXT_ERR_TIMEOUT) return status;
  Count(frame);
  // A buffer handed back without an image (too small for a changed window) is not requeued.
  return status;
}

void QueuedStream::Requeue(const QuorixExtFrame& frame) {
  QuorixExt_QueueBuffer(session_.handle(), frame.buffer, frame.buffer_size);
}

void QueuedStream::Stop() {
  if (!running_) return;
  // Cleared first, so the destructor does not stop capture a second time.
  running_ = false;
  Quorix_StopPreview(session_.handle());
  // The frames still filled, then every free buffer with the stop, then the stop itself.
  for (;;) {
    QuorixExtFrame frame{};
    frame.size = sizeof frame;
    QuorixExt_WaitFrame(session_.handle(), 0, &frame);
    Count(frame);
    // A record without a buffer is the stop itself and ends the drain; its losses were already
    // counted by the line above.
    if (frame.buffer == nullptr) break;
  }
}

}  // namespace quorix_tool
