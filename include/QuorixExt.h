/**
 * @file QuorixExt.h
 * @brief Extensions beyond the camera's classic API: stream statistics, frame delivery, error
 * texts and buffer sizes.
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
  uint64_t last_sequence;    /**< sequence number of the last converted frame, from 1 */
  uint64_t last_arrival_us;  /**< when it arrived: monotonic clock, microseconds */
  int32_t frame_rate_tenths; /**< the rate QUORIX_MSG_FRAME reports, tenths of frames/s */
  int32_t reserved;          /**< 0 */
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
 * it stops until the next start. frames_delivered = frames_converted + frames_skipped + frames
 * that could not be taken; failed_reads counts those and also a failed read that ended capture
 * (the camera lost). Skipped frames include frames the transfer overwrote while the application
 * lagged behind. Thread safety: any thread, also while capture runs; the fields are read
 * one by one, so a record taken during capture may mix two neighbouring frames. Posts nothing,
 * records nothing.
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

/**
 * @brief Short English text of an error number.
 *
 * @param error an error number (QUORIX_ERR_...), as Quorix_GetLastError returns it or a message
 * carries it in lParam.
 * @return a static, null-terminated text ("camera not present or in use", ...); numbers the
 * library does not use give "unknown error". Never null. Thread safety: any thread, any time.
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

#ifdef __cplusplus
}
#endif

#endif /* QUORIX_EXT_H */
