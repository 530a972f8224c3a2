/**
 * @file QuorixExt.h
 * @brief Extensions beyond the camera's classic API: stream statistics, frame delivery, the frame
 * queue, PNG compression, error texts and buffer sizes.
 *
 * Exported by both builds of the library. These functions never record an error number in the
 * camera's history and never post a message, so an application may call them at any moment,
 * from any thread, also while capture runs, without disturbing what Quorix_GetLastError returns.
 */
#ifndef QUORIX_EXT_H
#define QUORIX_EXT_H

#include <stdint.h>

#include "QuorixSdk.h"

#ifdef __cplusplus
extern "C" {
#endif

/**
 * @brief Counters of a camera's continuous or trigger capture, reset when capture starts.
 *
 * Filled by QuorixExt_GetStreamStatistics. Set @c size to sizeof(QuorixExtStreamStatistics)
 * first; fields past @c size are not written, so an application built against an older, shorter
 * record keeps working.
 */
typedef struct QuorixExtStreamStatistics {
  uint32_t size;             /**< bytes of this record, set by the caller */
  uint32_t capturing;        /**< 1 while continuous or trigger capture runs, else 0 */
  uint64_t frames_delivered; /**< whole frames the camera delivered, up to the newest taken */
  uint64_t frames_converted; /**< frames converted and handed to the application */
  uint64_t frames_skipped;   /**< frames passed over for a newer one (slow consumer) */
  uint64_t failed_reads;     /**< frame reads that failed or frames that could not be taken */
  uint64_t short_reads;      /**< frame reads that delivered less than a whole frame */
  uint64_t last_sequence;    /**< the camera's number of the last converted frame */
  uint64_t last_arrival_us;  /**< when it arrived: monotonic clock, microseconds */
  int32_t frame_rate_tenths; /**< the rate QUORIX_MSG_FRAME reports, tenths of frames/s */
  int32_t reserved;          /**< 0 */
  uint64_t frames_queued;    /**< frames handed over through the frame queue */
  uint64_t lost_no_buffer;   /**< converted frames lost: the frame queue had no free buffer */
  uint64_t lost_overwritten; /**< frames passed over in the transfer ring (= frames_skipped) */
  uint64_t lost_failed_read; /**< frames lost to a failed or short read, or a failed take */
} QuorixExtStreamStatistics;

/**
 * @brief Reads the stream statistics of a camera.
 *
 * @param camera a handle from Quorix_Initialize.
 * @param statistics record to fill; its @c size must be at least 8 (the first two fields).
 * @return 1 when filled; 0 for an unknown handle, a null record or a size below 8.
 *
 * The counters start at 0 when continuous (Quorix_StartPreview, Quorix_Preview,
 * Quorix_CallBackPreview) or trigger capture (Quorix_Trigger) starts and keep their values after
 * it stops until the next start. One account holds for every run: each frame the camera sent, up
 * to the newest one taken, was either converted or lost for one reason,
 * frames_delivered = frames_converted + lost_overwritten + lost_failed_read; with the frame queue
 * on, frames_converted = frames_queued + lost_no_buffer. failed_reads counts the reads and takes
 * that failed, also a failed read that ended capture (the camera lost, which loses no frame);
 * short_reads those that delivered part of a frame. frames_skipped is lost_overwritten under its
 * older name: frames the transfer overwrote while the application lagged behind, or, with
 * QUORIX_EXT_DELIVER_NEWEST, frames passed over for a newer one. Thread safety: any thread, also
 * while capture runs; the fields are read one by one, so a record taken during capture may mix two
 * neighbouring frames. Posts nothing, records nothing.
 */
QUORIX_API int32_t QuorixExt_GetStreamStatistics(QuorixHandle camera,
                                                 QuorixExtStreamStatistics* statistics);

/** @brief Frame delivery: continuous capture converts the newest frame and passes over older
 * ones it has not taken (the classic behaviour and the default). */
#define QUORIX_EXT_DELIVER_NEWEST 0
/** @brief Frame delivery: continuous capture converts every frame in the order the camera
 * delivered it. */
#define QUORIX_EXT_DELIVER_EVERY_FRAME 1

/**
 * @brief Chooses which frame continuous capture converts next.
 *
 * @param camera a handle from Quorix_Initialize.
 * @param delivery QUORIX_EXT_DELIVER_NEWEST (the default after Quorix_Initialize) or
 * QUORIX_EXT_DELIVER_EVERY_FRAME.
 * @return 1 when set; 0 for an unknown handle or any other @p delivery value.
 *
 * With QUORIX_EXT_DELIVER_NEWEST each frame the application receives is the newest the camera
 * has delivered, so the picture stays live; when the conversion falls behind (a slow machine, a
 * thread held up for a moment), the frames in between are passed over and counted as skipped.
 * With QUORIX_EXT_DELIVER_EVERY_FRAME the library converts the oldest frame it has not yet
 * taken: frames that arrive while it is held up wait in the capture ring and are converted one
 * after the other. A capture started with this choice gets a ring of 8 frames instead of 4 (11 MB
 * more at full size), so a delay of up to about seven frame times (a quarter of a second at full
 * size and 40 MHz) loses nothing; only a longer one overwrites frames (counted as skipped). The
 * price is latency: after a delay the application sees older frames first. Applies to continuous
 * capture (Quorix_StartPreview, Quorix_Preview, Quorix_CallBackPreview): the order from the next
 * frame, also while capture runs; the ring's size from the next start. Trigger capture converts
 * every triggered frame anyway. Not stored in the settings. Thread safety: any thread, any time.
 * Posts nothing, records nothing.
 */
QUORIX_API int32_t QuorixExt_SetFrameDelivery(QuorixHandle camera, int32_t delivery);

/**
 * @brief The frame delivery of a camera (QuorixExt_SetFrameDelivery).
 *
 * @return QUORIX_EXT_DELIVER_NEWEST or QUORIX_EXT_DELIVER_EVERY_FRAME; -1 for an unknown handle.
 * Thread safety: any thread, any time. Posts nothing, records nothing.
 */
QUORIX_API int32_t QuorixExt_GetFrameDelivery(QuorixHandle camera);

/** @brief PNG compression: fast (the default). Rows Paeth-filtered on the worker threads, then
 * run-length or plain Huffman codes (8-bit samples) or the fastest string matching (16-bit
 * samples): tens of milliseconds for a full frame, and on camera pictures, which carry sensor
 * noise, files about as small as the slow levels make (about a third of the raw size). */
#define QUORIX_EXT_PNG_FAST 0
/** @brief PNG compression: small. The full search for repeated strings (zlib's default level),
 * still in bands: several times the time, worth it only for pictures without noise (synthetic or
 * heavily smoothed ones), which it makes many times smaller. */
#define QUORIX_EXT_PNG_SMALL 1

/**
 * @brief Chooses how Quorix_SaveImage and Quorix_SaveImageW compress PNG files for a camera.
 *
 * @param camera a handle from Quorix_Initialize.
 * @param compression QUORIX_EXT_PNG_FAST (the default after Quorix_Initialize) or
 * QUORIX_EXT_PNG_SMALL.
 * @return 1 when set; 0 for an unknown handle or any other @p compression value.
 *
 * Either way the file is a standard PNG that holds exactly the same pixels. Not stored in the
 * settings. Thread safety: any thread, any time; a save under way keeps the choice it started
 * with. Posts nothing, records nothing.
 */
QUORIX_API int32_t QuorixExt_SetPngCompression(QuorixHandle camera, int32_t compression);

/**
 * @brief The PNG compression of a camera (QuorixExt_SetPngCompression).
 *
 * @return QUORIX_EXT_PNG_FAST or QUORIX_EXT_PNG_SMALL; -1 for an unknown handle.
 * Thread safety: any thread, any time. Posts nothing, records nothing.
 */
QUORIX_API int32_t QuorixExt_GetPngCompression(QuorixHandle camera);

/**
 * @brief What a recording (Quorix_Record) kept: filled by QuorixExt_GetRecordingStatistics.
 *
 * Set @c size to sizeof(QuorixExtRecordingStatistics) first; fields past @c size are not written.
 */
typedef struct QuorixExtRecordingStatistics {
  uint32_t size;               /**< bytes of this record, set by the caller (at least 8) */
  uint32_t recording;          /**< 1 while the recording runs, else 0 */
  uint64_t frames_captured;    /**< frames converted from the recording's first frame to its last */
  uint64_t frames_written;     /**< frames in the file */
  uint64_t frames_not_written; /**< frames_captured - frames_written */
} QuorixExtRecordingStatistics;

/**
 * @brief Reads what the current or last recording of a camera kept.
 *
 * @return 1 when filled; 0 for an unknown handle, a null record or a size below 8.
 *
 * The recorder writes the newest finished image each time it is ready for one, at most one every
 * 10 ms, so that writing never holds capture up: when the camera delivers faster than that, or
 * the disk is slower than the camera, frames are passed over. They are not lost silently:
 * frames_not_written counts them, and the file's rate is the one measured over the frames it
 * holds, so the clip plays for as long as it was recorded. Thread safety: any thread, any time.
 * Posts nothing, records nothing.
 */
QUORIX_API int32_t QuorixExt_GetRecordingStatistics(QuorixHandle camera,
                                                    QuorixExtRecordingStatistics* statistics);

/**
 * @defgroup frame_queue Frame queue
 * @brief Frames an application can hold: buffers of its own memory, filled in the order frames
 * arrive and handed back with each frame's record.
 *
 * The application queues buffers (QuorixExt_QueueBuffer) and switches the queue on
 * (QuorixExt_SetFrameQueue). Continuous capture (Quorix_StartPreview, Quorix_Preview,
 * Quorix_CallBackPreview) and trigger capture (Quorix_Trigger) then copy each finished image once,
 * straight into the oldest free buffer, and QuorixExt_WaitFrame hands the filled buffers back in
 * the order the frames arrived, each with a QuorixExtFrame: the camera's sequence number, the
 * arrival time and the frames lost just before it, with the reasons. A buffer the application
 * holds (taken back and not queued again) is never written. Preview drawing, frame messages,
 * recording and the classic application buffer go on as without the queue.
 *
 * Life of a buffer: queued (free) -> filled by a frame -> handed back by QuorixExt_WaitFrame ->
 * held by the application until it queues it again. When capture ends (Quorix_StopPreview, the
 * camera lost, Quorix_Release) every free buffer is handed back too, after the filled ones, with
 * the end's status and no image; once all are back, QuorixExt_WaitFrame returns that status at
 * once. So after a stop every buffer has come back or can be taken back, and a new capture needs
 * buffers queued again. Buffers queued while no capture runs wait for the next start.
 *
 * Threads: any thread may queue and wait, also several at once, while capture runs. A stop, a
 * loss or a release wakes every waiter. After Quorix_StopPreview or Quorix_Release returns, the
 * library writes into no queued buffer. These functions record no error in the camera's history
 * and post no message: they return a status (QUORIX_EXT_OK or a QUORIX_EXT_ERR_... number, whose
 * text QuorixExt_ErrorText gives).
 *
 * Time: arrival times are microseconds of the system's monotonic clock, taken when the frame's
 * read from the driver completed: CLOCK_MONOTONIC on Linux (clock_gettime), and
 * QueryPerformanceCounter converted to microseconds on Windows; comparable with those clocks in
 * the same process, not with wall-clock time.
 * @{
 */

/** @brief Success. */
#define QUORIX_EXT_OK 0
/** @brief The handle names no camera (never initialised, or released). */
#define QUORIX_EXT_ERR_UNKNOWN_HANDLE 100
/** @brief A null pointer, a record size too small, or a value out of range. */
#define QUORIX_EXT_ERR_ARGUMENT 101
/** @brief The buffer is smaller than one image of the capture (QuorixExt_GetBufferSize). */
#define QUORIX_EXT_ERR_BUFFER_TOO_SMALL 102
/** @brief The buffer, or memory overlapping it, is already with the library. */
#define QUORIX_EXT_ERR_BUFFER_QUEUED 103
/** @brief No frame within the time-out; capture goes on. */
#define QUORIX_EXT_ERR_TIMEOUT 104
/** @brief Capture was stopped (Quorix_StopPreview, Quorix_Close, a dialog's restart), or has not
 * run since the queue's buffers were last handed back. */
#define QUORIX_EXT_ERR_STOPPED 105
/** @brief The camera was released (Quorix_Release) while the call waited. */
#define QUORIX_EXT_ERR_RELEASED 106
/** @brief Capture ended by itself: the camera was unplugged or its frames could no longer be read
 * (the classic error 13, QUORIX_ERR_TRANSFER_STOPPED). */
#define QUORIX_EXT_ERR_CAMERA_LOST 107
/** @brief Not while continuous or trigger capture runs. */
#define QUORIX_EXT_ERR_BUSY 108
/** @brief Out of memory. */
#define QUORIX_EXT_ERR_MEMORY 109
/** @brief The file could not be written (name, folder, disk). */
#define QUORIX_EXT_ERR_FILE 110
/** @brief The camera did not take the request (unplugged, or the driver failed). */
#define QUORIX_EXT_ERR_DEVICE 111

/** @brief Frame queue off: frames are not copied into queued buffers (the default). */
#define QUORIX_EXT_QUEUE_OFF 0
/** @brief Frame queue on, rows in the buffer in the order the camera delivered them (first
 * delivered row first: the top of the picture first, as numpy, OpenCV and GStreamer expect). */
#define QUORIX_EXT_QUEUE_TOP_DOWN 1
/** @brief Frame queue on, rows in Windows DIB order (last delivered row first). */
#define QUORIX_EXT_QUEUE_BOTTOM_UP 2

/**
 * @brief The record of one frame: handed back with each buffer by QuorixExt_WaitFrame, and for
 * the classic frame message by QuorixExt_GetFrameRecord.
 *
 * Set @c size to sizeof(QuorixExtFrame) first; fields past @c size are not written.
 */
typedef struct QuorixExtFrame {
  uint32_t size; /**< bytes of this record, set by the caller (at least 8) */
  /** QUORIX_EXT_OK: @c buffer holds a complete frame. Otherwise the buffer comes back without
   * an image (@c width and the following geometry fields 0), and this says why: the error that
   * ended the stream (QUORIX_EXT_ERR_STOPPED, QUORIX_EXT_ERR_CAMERA_LOST,
   * QUORIX_EXT_ERR_RELEASED), or QUORIX_EXT_ERR_BUFFER_TOO_SMALL when a capture started with a
   * larger image than the buffer holds. */
  int32_t status;
  void* buffer;              /**< the buffer as queued; null when no buffer comes back */
  int64_t buffer_size;       /**< its size as queued */
  uint64_t sequence;         /**< the camera's frame number (below); 0 without an image */
  uint64_t arrival_us;       /**< when its read completed: monotonic clock, microseconds */
  int32_t width;             /**< pixels */
  int32_t height;            /**< rows */
  int32_t bits_per_pixel;    /**< 8, 16, 24, 32, 48 or 64 */
  int32_t row_bytes;         /**< bytes from one row to the next: pixels x bytes, rounded up to 4 */
  int32_t color_mode;        /**< colour mode 0 to 5 (Quorix_SetColorMode) */
  int32_t row_order;         /**< QUORIX_EXT_QUEUE_TOP_DOWN or QUORIX_EXT_QUEUE_BOTTOM_UP */
  uint32_t lost_before;      /**< frames lost since the previous record: the sum of the three */
  uint32_t lost_no_buffer;   /**< ... converted, but no queued buffer was free */
  uint32_t lost_overwritten; /**< ... overwritten or passed over in the transfer ring */
  uint32_t lost_failed_read; /**< ... read short or failed, or could not be taken */
} QuorixExtFrame;

/**
 * @brief Switches the frame queue on or off.
 *
 * @param camera a handle from Quorix_Initialize.
 * @param mode QUORIX_EXT_QUEUE_OFF (the default), QUORIX_EXT_QUEUE_TOP_DOWN or
 * QUORIX_EXT_QUEUE_BOTTOM_UP.
 * @return QUORIX_EXT_OK; QUORIX_EXT_ERR_UNKNOWN_HANDLE; QUORIX_EXT_ERR_ARGUMENT for another mode.
 *
 * Takes effect at the next finished frame, also while capture runs. With the queue on, a frame
 * that finds no free buffer is lost and counted (lost_no_buffer): the application decides how
 * many frames it may hold by the buffers it queues. Switching off keeps the queued buffers and
 * the filled ones waiting to be taken. Not stored in the settings. Thread safety: any thread,
 * any time.
 */
QUORIX_API int32_t QuorixExt_SetFrameQueue(QuorixHandle camera, int32_t mode);

/** @brief The frame queue mode (QuorixExt_SetFrameQueue); -1 for an unknown handle. */
QUORIX_API int32_t QuorixExt_GetFrameQueue(QuorixHandle camera);

/**
 * @brief Hands a buffer of the application's memory to the library, to be filled by a frame.
 *
 * @param camera a handle from Quorix_Initialize.
 * @param buffer the buffer; the library writes at most @p size bytes from it.
 * @param size its bytes: at least one image of the capture (QuorixExt_GetBufferSize while no
 * capture runs; the running capture's image size while one runs).
 * @return QUORIX_EXT_OK; QUORIX_EXT_ERR_UNKNOWN_HANDLE; QUORIX_EXT_ERR_ARGUMENT (null buffer, size
 * not positive); QUORIX_EXT_ERR_BUFFER_TOO_SMALL; QUORIX_EXT_ERR_BUFFER_QUEUED (this buffer or
 * memory overlapping it is queued or filled and not yet taken back); QUORIX_EXT_ERR_MEMORY.
 * Nothing is written into the buffer by this call, and a refused buffer stays the application's.
 *
 * Buffers are filled in the order they were queued. Any number may be queued. A capture that
 * starts with a larger image than a queued buffer holds hands that buffer back with
 * QUORIX_EXT_ERR_BUFFER_TOO_SMALL. Thread safety: any thread, any time.
 */
QUORIX_API int32_t QuorixExt_QueueBuffer(QuorixHandle camera, void* buffer, int64_t size);

/**
 * @brief Takes back the oldest filled buffer, waiting for one up to a time-out.
 *
 * @param camera a handle from Quorix_Initialize.
 * @param timeout_ms milliseconds to wait; 0 does not wait; a negative value waits without limit
 * (a stop, a loss or a release still ends the wait).
 * @param frame the record to fill; its @c size must be at least 8.
 * @return QUORIX_EXT_OK with a complete frame in frame->buffer; the end status of a buffer handed
 * back without an image (see QuorixExtFrame::status; frame->buffer is that buffer);
 * QUORIX_EXT_ERR_TIMEOUT (frame->buffer null); once every buffer is back after capture ended, the
 * end's status at once (QUORIX_EXT_ERR_STOPPED, QUORIX_EXT_ERR_CAMERA_LOST or
 * QUORIX_EXT_ERR_RELEASED; frame->buffer null); QUORIX_EXT_ERR_UNKNOWN_HANDLE;
 * QUORIX_EXT_ERR_ARGUMENT (null record or size below 8: nothing written).
 *
 * Frames come back in the order they arrived, with consecutive sequence numbers unless frames
 * were lost between them; the lost ones are counted in the record that follows them, or, at the
 * end of capture, in the record of the end status. The buffer is the application's again until
 * it queues it again. Thread safety: any thread; several threads may wait at once, and each
 * record goes to one of them.
 */
QUORIX_API int32_t QuorixExt_WaitFrame(QuorixHandle camera, int32_t timeout_ms,
                                       QuorixExtFrame* frame);

/**
 * @brief Takes back every buffer the library holds, without a record: queued, filled and handed
 * back but not yet taken. Afterwards the library keeps no pointer to any of them.
 *
 * @return QUORIX_EXT_OK; QUORIX_EXT_ERR_UNKNOWN_HANDLE; QUORIX_EXT_ERR_BUSY while continuous or
 * trigger capture runs (stop it first). Lost-frame counts not yet reported are dropped; the
 * stream statistics keep them. Thread safety: any thread; a waiter gets the end status.
 */
QUORIX_API int32_t QuorixExt_FlushFrameQueue(QuorixHandle camera);

/**
 * @brief The extended record of the frame that a classic frame message announced.
 *
 * @param info the address a QUORIX_MSG_FRAME message carries in wParam.
 * @param frame the record to fill; its @c size must be at least 8.
 * @return QUORIX_EXT_OK; QUORIX_EXT_ERR_ARGUMENT when @p info is not such an address (or null),
 * or @p frame is null or too small.
 *
 * The record describes the newest frame finished for that message's camera: its sequence number,
 * arrival time, geometry and the frames lost before it, with @c buffer the classic application
 * buffer (Quorix_CallBackPreview, Quorix_Trigger). Like QuorixFrameInfo it is rewritten by the
 * next frame, so read it while handling the message: when frames come faster than the messages
 * are handled, it may already describe a newer frame (compare the sequence numbers). The frame
 * queue gives each frame a record of its own. Works after Quorix_Release too. Thread safety: any
 * thread; the record is copied whole, never torn.
 */
QUORIX_API int32_t QuorixExt_GetFrameRecord(const QuorixFrameInfo* info, QuorixExtFrame* frame);

/**
 * @brief Triggers one frame of a running trigger capture from software, as the camera's external
 * trigger input would.
 *
 * @param camera a handle from Quorix_Initialize.
 * @return QUORIX_EXT_OK when the camera took the trigger; QUORIX_EXT_ERR_STOPPED when no trigger
 * capture (Quorix_Trigger) runs; QUORIX_EXT_ERR_DEVICE when the request failed;
 * QUORIX_EXT_ERR_UNKNOWN_HANDLE.
 *
 * The frame arrives like an externally triggered one: through the frame queue, the application
 * buffer and the frame message of Quorix_Trigger. Triggers sent faster than frames can be read
 * out are kept by the camera and give one frame each. Thread safety: any thread, while trigger
 * capture runs.
 */
QUORIX_API int32_t QuorixExt_SoftwareTrigger(QuorixHandle camera);

/**
 * @brief Saves a frame the application holds into an image file, with the library's writers.
 *
 * @param frame a record QuorixExt_WaitFrame filled with QUORIX_EXT_OK, its buffer still held
 * (not queued again).
 * @param path the file name.
 * @param format QUORIX_FILE_BMP, QUORIX_FILE_RAW, QUORIX_FILE_JPEG_100, QUORIX_FILE_JPEG_70,
 * QUORIX_FILE_JPEG_20, QUORIX_FILE_PNG or QUORIX_FILE_TIFF.
 * @return QUORIX_EXT_OK; QUORIX_EXT_ERR_ARGUMENT (null, a record without an image, a geometry the
 * buffer cannot hold, an unknown format); QUORIX_EXT_ERR_MEMORY; QUORIX_EXT_ERR_FILE.
 *
 * The file is the same as Quorix_SaveImage writes for that image, and like it is written beside
 * @p path and renamed over it only when complete. Needs no camera: frames saved on other threads
 * while capture goes on keep the capture at its rate. Thread safety: any thread, several at once.
 */
QUORIX_API int32_t QuorixExt_SaveFrame(const QuorixExtFrame* frame, const char* path,
                                       int32_t format);

/** @} */

/**
 * @brief Short English text of an error number.
 *
 * @param error an error number (QUORIX_ERR_...), as Quorix_GetLastError returns it or a message
 * carries it in lParam.
 * @return a static, null-terminated text ("camera not present or in use", ...), also for the
 * frame queue's statuses (QUORIX_EXT_OK, QUORIX_EXT_ERR_...); numbers the library does not use
 * give "unknown error". Never null. While no camera driver was found in this process and
 * emulation is off, ::QUORIX_ERR_NOT_READY, ::QUORIX_ERR_NOT_PRESENT and ::QUORIX_ERR_TRANSFER
 * say so, with the way to an emulated camera (see @ref no_camera_driver "No camera driver").
 * Thread safety: any thread, any time.
 */
QUORIX_API const char* QuorixExt_ErrorText(int32_t error);

/**
 * @brief Bytes an application buffer needs for one image of the camera's current colour mode
 * and capture window.
 *
 * @param camera a handle from Quorix_Initialize.
 * @param top_down_rows the row order flag the buffer will be given with (Quorix_SnapShot,
 * Quorix_GetImage, Quorix_CallBackPreview, Quorix_Trigger). Both orders copy whole padded rows,
 * so the size is the same for both; the argument keeps call sites self-describing.
 * @param row_bytes if not null, receives the bytes per row (pixels x bytes per pixel, rounded up
 * to a multiple of 4).
 * @return effective height x row bytes; 0 for an unknown handle, and 0 (row bytes 0) for a
 * capture window that cannot be captured (empty, or not within the sensor: such a window stays
 * stored after Quorix_SetCaptureWindowEx refused it).
 *
 * Reflects the settings that the next capture will use (Quorix_SetColorMode takes effect at the
 * next capture). Thread safety: any thread, also while capture runs. Posts nothing, records
 * nothing.
 */
QUORIX_API int64_t QuorixExt_GetBufferSize(QuorixHandle camera, int32_t top_down_rows,
                                           int32_t* row_bytes);

/**
 * @brief The sensor clock the next capture start gives the camera: 0 normal (24 MHz), 1 half
 * (12 MHz), 2 high (40 MHz).
 *
 * It is the stored video format's clock ("Clock", 2 on a user's first run) that Quorix_Initialize
 * loaded, or what Quorix_SetHalfClock set since. Quorix_GetHalfClock instead reads the clock the
 * sensor runs at now, which changes only when a capture starts. Quorix_GetRealExposureTime and
 * Quorix_SetRealExposureTime compute with this clock.
 * @return the clock setting; -1 for an unknown handle. Thread safety: any thread, any time.
 * Posts nothing, records nothing.
 */
QUORIX_API int32_t QuorixExt_GetClock(QuorixHandle camera);

/**
 * @brief Stores the camera's colour mode, wait time and clock as the video format of its device
 * number, so that the next Quorix_Initialize starts with them (the Camera dialog shows them too).
 *
 * Quorix_SetColorMode, Quorix_SetWaitTime and Quorix_SetHalfClock change only the camera object;
 * without this call the next camera object loads the stored format again. A value out of its
 * range (colour-mode code 0 to 5, wait time not negative, clock 0 to 2) is not written: the stored
 * one stays. The capture window records are left as they are.
 * @return 1; 0 for an unknown handle or when the settings store cannot be written. Thread safety:
 * any thread, any time. Posts nothing, records nothing.
 */
QUORIX_API int32_t QuorixExt_SaveVideoFormat(QuorixHandle camera);

/**
 * @brief Loads the stored capture window and video format (colour mode, wait time, clock) of the
 * camera's device number, as the Camera dialog's OK does.
 *
 * Quorix_Initialize loads those of device number 0, and Quorix_SetDeviceNumber does not load
 * them again: after switching to another camera, this call makes that camera capture with its
 * own stored format. Values not stored leave the camera's as they are.
 * @return 1; 0 for an unknown handle, while capture runs (nothing changes) or when the camera has
 * no stored video format. Thread safety: any thread, not while capture runs. Posts nothing,
 * records nothing.
 */
QUORIX_API int32_t QuorixExt_LoadVideoFormat(QuorixHandle camera);

#ifdef __cplusplus
}
#endif

#endif /* QUORIX_EXT_H */
