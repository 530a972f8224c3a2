/**
 * @file QuorixSdk.h
 * @brief C interface of the Quorix M41 camera library (QuorixSdk_M41RZ_PLD).
 *
 * One header for both builds: the Windows DLL and the Linux shared library. Every function but
 * Quorix_Initialize and Quorix_GetDllVersion takes the camera handle first. Unless a comment says
 * otherwise a function returns 1 on success and 0 on failure; a failure records an error number
 * (QUORIX_ERR_...) that Quorix_GetLastError returns and posts QUORIX_MSG_ERROR to the window given
 * to Quorix_Initialize. A handle that is unknown (never issued, released, or 0) makes every
 * function return 0 (-1 for Quorix_GetColorMode, Quorix_GetSubSample, Quorix_GetWaitTime) and
 * records nothing.
 *
 * Threads: every function may be called from any thread. The "Threads" paragraph of each says
 * what it does while continuous or trigger capture runs ("capture runs" below).
 */
#ifndef QUORIX_SDK_H
#define QUORIX_SDK_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/** @cond internal */
#if defined(_WIN32)
#if defined(QUORIX_BUILDING_LIBRARY)
#define QUORIX_API
#else
#define QUORIX_API __declspec(dllimport)
#endif
#else
#define QUORIX_API __attribute__((visibility("default")))
#endif
/** @endcond */

/* A window. On Windows this is the application's HWND (the same type as windows.h declares).
 * On Linux it names a message queue made with QuorixLinux_CreateWindow. */
struct HWND__;
/** A window: the application's HWND on Windows, a message queue from QuorixLinux_CreateWindow on
 * Linux. */
typedef struct HWND__* QuorixWindow;

/** UTF-16 text unit of the wide-character functions. */
#if defined(_WIN32)
typedef wchar_t QuorixWChar;
#else
typedef uint16_t QuorixWChar;
#endif

/** Camera handle made by Quorix_Initialize; 0 is its failure value. */
typedef int32_t QuorixHandle;

/* Window messages posted by the library (WM_APP + 2 and WM_APP + 3). */
/** Frame message: wParam the address of QuorixFrameInfo and lParam 0; or wParam 0 and lParam an
 * error number. */
#define QUORIX_MSG_FRAME \
  0x8002 /* wParam: address of QuorixFrameInfo, lParam 0; or wParam 0, lParam error */
/** Error message: wParam 0, lParam the error number. */
#define QUORIX_MSG_ERROR 0x8003 /* wParam 0, lParam: error number */

/* Error numbers (Quorix_GetLastError, QUORIX_MSG_ERROR, QUORIX_MSG_FRAME with wParam 0). */
#define QUORIX_ERR_NONE 0              /**< no error */
#define QUORIX_ERR_NOT_READY 1         /**< no device object, or not allowed in this capture mode */
#define QUORIX_ERR_NOT_PRESENT 2       /**< camera not present or in use by another process */
#define QUORIX_ERR_THREAD 3            /**< thread or event could not be created */
#define QUORIX_ERR_WINDOW 4            /**< window or stored size not available */
#define QUORIX_ERR_MEMORY 5            /**< memory, image buffer, or application buffer too small */
#define QUORIX_ERR_DEVICE_REQUEST 6    /**< device request failed */
#define QUORIX_ERR_CAPTURE_WINDOW 7    /**< capture window invalid */
#define QUORIX_ERR_TRANSFER 8          /**< frame transfer failed */
#define QUORIX_ERR_INVALID_ARGUMENT 9  /**< invalid argument or value out of range */
#define QUORIX_ERR_NOT_SUPPORTED 11    /**< not supported by this camera */
#define QUORIX_ERR_FILE 12             /**< file name or file */
#define QUORIX_ERR_TRANSFER_STOPPED 13 /**< transfer stopped or no frame within its wait limit */

/** Camera information (Quorix_GetCameraInfo). Set size to sizeof(QuorixCameraInfo) first. */
typedef struct QuorixCameraInfo {
  uint32_t size;        /**< bytes of the record, set by the caller (at least 36) */
  int32_t width;        /**< full sensor width: 1360 pixels */
  int32_t height;       /**< full sensor height: 1024 pixels */
  int32_t gain_min;     /**< 0 */
  int32_t gain_max;     /**< 1023 */
  int32_t reserved0;    /**< 0 */
  int32_t reserved1;    /**< 0 */
  int32_t exposure_min; /**< 3 lines */
  int32_t exposure_max; /**< 1070 lines */
} QuorixCameraInfo;

/** Frame information: QUORIX_MSG_FRAME carries its address. It lives inside the library, one per
 * camera, and stays readable after Quorix_Release (until the process ends). The capture thread
 * writes it for each frame before it posts the frame's message, and writes only the fields that
 * changed: within one capture run the geometry and buffer stay put and frame_rate changes about
 * once a second, so a record read while handling the message describes that run, its frame rate
 * possibly the next frame's. QuorixExt_GetFrameRecord gives a copy of the frame's extended record
 * (sequence number, arrival time), and the frame queue (QuorixExt.h) a record per frame that is the
 * application's own.
 */
typedef struct QuorixFrameInfo {
  uint32_t size;          /**< 32 */
  int32_t width;          /**< pixels */
  int32_t height;         /**< rows */
  int32_t bits_per_pixel; /**< 8, 16, 24, 32, 48 or 64 */
  int32_t frame_rate;     /**< tenths of frames per second; 0 in trigger capture */
  int32_t reserved;       /**< 0 */
  uint8_t* buffer; /**< the application buffer given to Quorix_CallBackPreview/Quorix_Trigger */
} QuorixFrameInfo;

/* Image file formats of Quorix_SaveImage. */
#define QUORIX_FILE_BMP 0      /**< BMP of the image's depth */
#define QUORIX_FILE_RAW 1      /**< the image's pixel memory as it is */
#define QUORIX_FILE_JPEG_100 2 /**< progressive JPEG, quality 100 */
#define QUORIX_FILE_JPEG_70 3  /**< progressive JPEG, quality 70 */
#define QUORIX_FILE_JPEG_20 4  /**< progressive JPEG, quality 20 */
#define QUORIX_FILE_PNG 5      /**< PNG, 8 or 16 bits per sample */
#define QUORIX_FILE_TIFF 6     /**< uncompressed TIFF, 8 or 16 bits per sample */

/* ---- Handles and errors ---- */

/**
 * @brief Makes a camera handle and initialises the camera.
 * @param notify_window where QUORIX_MSG_ERROR goes; may be NULL.
 * @return the handle (also when initialisation failed: see Quorix_GetLastError) or 0 when no
 * camera object could be made.
 * @par Errors
 * 2 camera not present or in use; 3, 5, 6 from the camera's start-up. Settings of camera number 0
 * are loaded (see the page on where settings are stored).
 * @par Threads
 * Any thread, any time.
 */
QUORIX_API QuorixHandle Quorix_Initialize(QuorixWindow notify_window);
/**
 * @brief Saves the camera's settings, stops capture (finishing a recording) and destroys the
 * camera.
 * @return 1, or 0 if the handle is unknown.
 * @par Threads
 * Any thread; stops capture. A call on another thread that is still running on this camera
 * completes first.
 */
QUORIX_API int32_t Quorix_Release(QuorixHandle camera);
/**
 * @brief Newest recorded error number, removed from the camera's history of 20.
 * @return the error number; 0 when none (or for an unknown handle).
 * @par Threads
 * Any thread, any time.
 */
QUORIX_API int32_t Quorix_GetLastError(QuorixHandle camera);
/**
 * @brief Fixed version number of the library: 0xMMmmpppp (major, minor, patch).
 * @return 0x01000000 for 1.0.0.
 * @par Threads
 * Any thread, any time.
 */
QUORIX_API int32_t Quorix_GetDllVersion(void);

/* ---- Camera object and devices ---- */

/**
 * @brief Closes the preview window and stops capture.
 * @return always 1 for a known handle.
 * @par Threads
 * Any thread; stops capture.
 */
QUORIX_API int32_t Quorix_Close(QuorixHandle camera);
/**
 * @brief Selects camera instance @p number (0 to 31) and loads its analog, filter and gray
 * settings after saving those of the current one.
 * @par Errors
 * 1 no device object, or capture runs; 2 not present.
 * @par Threads
 * Any thread; refused with error 1 while capture runs.
 */
QUORIX_API int32_t Quorix_SetDeviceNumber(QuorixHandle camera, int32_t number);
/**
 * @brief Writes "QuorixM41RZ-PLD_NN" (NN = 01, 02, ... in the order found) into one 256-byte
 * entry per present camera and empty strings into the entries up to 10.
 * @param entries room for 32 entries of 256 bytes is needed.
 * @return the number of cameras found.
 * @par Errors
 * 1 no device object; 9 null buffer.
 * @par Threads
 * Any thread, any time (probes the devices).
 */
QUORIX_API int32_t Quorix_EnumDevice(QuorixHandle camera, char* entries);
/**
 * @brief As Quorix_EnumDevice with 512-byte UTF-16 entries, from the presence last probed.
 * @par Threads
 * Any thread, any time.
 */
QUORIX_API int32_t Quorix_EnumDeviceW(QuorixHandle camera, QuorixWChar* entries);
/**
 * @brief The name of instance @p number ("QuorixM41RZ-PLD_NN", NN = number + 1), cut to
 * @p length characters with its terminator.
 * @par Errors
 * 1 no device object; 9 length 14 or less, null buffer or number outside 0..31; 2 not present.
 * @par Threads
 * Any thread, any time.
 */
QUORIX_API int32_t Quorix_GetDeviceName(QuorixHandle camera, int32_t number, char* name,
                                        int32_t length);
/**
 * @brief As Quorix_GetDeviceName in UTF-16; @p length counts UTF-16 units.
 * @par Threads
 * Any thread, any time.
 */
QUORIX_API int32_t Quorix_GetDeviceNameW(QuorixHandle camera, int32_t number, QuorixWChar* name,
                                         int32_t length);
/**
 * @brief Fills the fields of @p info after @c size (which must be at least 36).
 * @par Errors
 * 1 no device object; 9 null info; 5 size below 36.
 * @par Threads
 * Any thread, any time.
 */
QUORIX_API int32_t Quorix_GetCameraInfo(QuorixHandle camera, QuorixCameraInfo* info);

/* ---- Simple settings ---- */

/**
 * @brief Colour mode by bits per pixel: 8, 16, 24, 32, 48 or 64 (see the pixel layouts page).
 * @par Errors
 * 9 any other value.
 * @par Threads
 * Any thread, any time; used from the next capture start. A running continuous or trigger
 * capture keeps the mode it started with until it is stopped (its frames, Quorix_GetImage,
 * Quorix_SaveImage and a recording stay in that mode); a snapshot prepares with the new mode.
 */
QUORIX_API int32_t Quorix_SetColorMode(QuorixHandle camera, int32_t bits);
/**
 * @brief The colour mode's significant bits: 8, 10, 24, 32, 42 or 58 for 8, 16, 24, 32, 48 and
 * 64 bits per pixel.
 * @return the value, -1 for an unknown handle.
 * @par Threads
 * Any thread, any time.
 */
QUORIX_API int32_t Quorix_GetColorMode(QuorixHandle camera);
/**
 * @brief Sub-sampling: only 0 (full resolution) is accepted; any other value returns 0 and
 * records nothing.
 * @par Threads
 * Any thread, any time.
 */
QUORIX_API int32_t Quorix_SetSubSample(QuorixHandle camera, int32_t value);
/**
 * @brief The sub-sampling value (-1 for an unknown handle).
 * @par Threads
 * Any thread, any time.
 */
QUORIX_API int32_t Quorix_GetSubSample(QuorixHandle camera);
/**
 * @brief Pause of continuous capture before each frame, in milliseconds (10 by default); a
 * negative value returns 0 and records nothing. A pause longer than the frame period makes the
 * capture pass over frames (counted as skipped, QuorixExt_GetStreamStatistics).
 * @par Threads
 * Any thread, any time; takes effect at the next frame.
 */
QUORIX_API int32_t Quorix_SetWaitTime(QuorixHandle camera, int32_t ms);
/**
 * @brief The pause in ms (-1 for an unknown handle).
 * @par Threads
 * Any thread, any time.
 */
QUORIX_API int32_t Quorix_GetWaitTime(QuorixHandle camera);
/**
 * @brief Sensor clock for the next capture: 0 normal (24 MHz), 1 half (12 MHz), 2 high (40 MHz).
 * @return 1 (the value is not checked).
 * @par Threads
 * Any thread, any time; used from the next capture start.
 */
QUORIX_API int32_t Quorix_SetHalfClock(QuorixHandle camera, int32_t clock);
/**
 * @brief The camera's clock mode (0, 1 or 2).
 * @param valid if not NULL: 1 on success; 0 without a device object or when the clock cannot be
 * read, then the result is 0 and QUORIX_MSG_ERROR 1 is posted without recording.
 * @par Threads
 * Any thread, any time.
 */
QUORIX_API int32_t Quorix_GetHalfClock(QuorixHandle camera, int32_t* valid);
/**
 * @brief Horizontal mirroring in software, 0 or 1.
 * @par Errors
 * 1 no device object.
 * @par Threads
 * Any thread, any time; takes effect at the next frame.
 */
QUORIX_API int32_t Quorix_SetMirrorH(QuorixHandle camera, int32_t flag);
/**
 * @brief The horizontal mirror flag.
 * @return 0 or 1; 0 with error 1 without a device object.
 * @par Threads
 * Any thread, any time.
 */
QUORIX_API int32_t Quorix_GetMirrorH(QuorixHandle camera);
/**
 * @brief Vertical mirroring in software, 0 or 1; without a device object error 1 is posted only.
 * @par Threads
 * Any thread, any time; takes effect at the next frame.
 */
QUORIX_API int32_t Quorix_SetMirrorV(QuorixHandle camera, int32_t flag);
/**
 * @brief The vertical mirror flag; without a device object error 1 is posted only, 0.
 * @par Threads
 * Any thread, any time.
 */
QUORIX_API int32_t Quorix_GetMirrorV(QuorixHandle camera);
/**
 * @brief Automatic exposure: 0 off, 1 by exposure, 2 by gain.
 * @return 1; 0 when above 2 (taken unsigned), with error 9 posted only.
 * @par Threads
 * Any thread, any time; takes effect at the next frame.
 */
QUORIX_API int32_t Quorix_SetAutoIris(QuorixHandle camera, int32_t mode);
/**
 * @brief The automatic exposure mode; *valid = 1 (@p valid may be NULL).
 * @par Threads
 * Any thread, any time.
 */
QUORIX_API int32_t Quorix_GetAutoIris(QuorixHandle camera, int32_t* valid);

/* ---- Device access ---- */

/** @{ */
/**
 * @brief Sensor register (low 8 bits of @p reg, so 0 to 255; 192 to 255 do not exist) as last
 * written. The Ex form behaves alike.
 * @param valid if not NULL: 1 on success; 0 on failure, then the result is 0.
 * @par Errors
 * 6 request failed; 1 no device object.
 * @par Threads
 * Any thread, any time (one device request between frames).
 */
QUORIX_API int32_t Quorix_ReadRegister(QuorixHandle camera, int32_t reg, int32_t* valid);
QUORIX_API int32_t Quorix_ReadRegisterEx(QuorixHandle camera, int32_t reg, int32_t* valid);
/** @} */
/**
 * @brief Writes the low 16 bits of @p value to sensor register (low 8 bits of) @p reg; the
 * register keeps its 6 significant bits.
 * @par Errors
 * 6 request failed; 1 no device object.
 * @par Threads
 * Any thread, any time (one device request between frames).
 */
QUORIX_API int32_t Quorix_WriteRegister(QuorixHandle camera, int32_t reg, int32_t value);
/**
 * @brief As Quorix_WriteRegister with the whole 32-bit value.
 * @par Threads
 * Any thread, any time.
 */
QUORIX_API int32_t Quorix_WriteRegisterEx(QuorixHandle camera, int32_t reg, int32_t value);
/**
 * @brief Byte @p index (0 to 255) of the camera's EEPROM identifier area.
 * @param valid if not NULL: 1 on success; on failure or without a device object 0, the result is
 * 0 and error 1 is posted only.
 * @par Threads
 * Any thread, any time.
 */
QUORIX_API int32_t Quorix_ReadSromID(QuorixHandle camera, int32_t index, int32_t* valid);
/**
 * @brief Writes byte @p index (0 to 255) of the identifier area (low 8 bits of @p value).
 * @return 1; on failure or without a device object 0, error 1 posted only.
 * @par Threads
 * Any thread, any time.
 */
QUORIX_API int32_t Quorix_WriteSromID(QuorixHandle camera, int32_t index, int32_t value);
/**
 * @brief Reads the camera's general-purpose I/O port into *port (0 when the read fails).
 * @return 1; 0 without a device object (error 1 posted only) or with a null @p port (error 9
 * posted only).
 * @par Threads
 * Any thread, any time.
 */
QUORIX_API int32_t Quorix_GetIOPort(QuorixHandle camera, uint8_t* port);
/**
 * @brief Writes the low 8 bits of @p value to the I/O port.
 * @return 1, or 0 when the request failed; without a device object 0, error 1 posted only.
 * @par Threads
 * Any thread, any time.
 */
QUORIX_API int32_t Quorix_SetIOPort(QuorixHandle camera, int32_t value);

/* ---- Capture ----
 * Capture modes: idle; continuous (Quorix_StartPreview, Quorix_Preview, Quorix_CallBackPreview);
 * prepared for snapshots (Quorix_Capture); trigger (Quorix_Trigger). Quorix_StopPreview and
 * Quorix_Close return to idle. An operation that its mode excludes records QUORIX_ERR_NOT_READY.
 * While continuous or trigger capture runs, each finished frame is posted to the callback window
 * as QUORIX_MSG_FRAME with the address of a QuorixFrameInfo (overwritten by the next frame); a
 * frame that could not be copied into the application's buffer posts lParam QUORIX_ERR_MEMORY
 * instead, a frame that could not be taken QUORIX_ERR_TRANSFER, and the end of the transfer
 * QUORIX_ERR_TRANSFER_STOPPED (the capture thread then ends; call Quorix_StopPreview).
 * Row order flag: not 0 copies the image's memory rows in order (first delivered row first),
 * 0 copies them last row first. A buffer must hold rows x row bytes (rows padded to 4 bytes). */

/**
 * @brief Prepares the camera for snapshots: capture mode "prepared".
 * @return 1; 0 with QUORIX_ERR_NOT_READY in continuous or trigger capture or after a failed
 * preparation (whose own error comes first: QUORIX_ERR_NOT_PRESENT, QUORIX_ERR_CAPTURE_WINDOW,
 * QUORIX_ERR_MEMORY).
 * @par Threads
 * Any thread; refused with error 1 while capture runs.
 */
QUORIX_API int32_t Quorix_Capture(QuorixHandle camera);
/**
 * @brief Takes one frame, converts it and copies it into @p buffer (skipped when buffer is NULL
 * or size 0; the image stays for Quorix_GetImage and Quorix_SaveImage).
 * @param size bytes of @p buffer (see QuorixExt_GetBufferSize).
 * @param top_down_rows row order flag: not 0 first delivered row first.
 * @par Errors
 * QUORIX_ERR_NOT_READY (mode, preparation), QUORIX_ERR_TRANSFER (no frame), QUORIX_ERR_MEMORY
 * (buffer too small). Idle cameras are prepared for every snapshot.
 * @par Threads
 * Any thread; refused with error 1 while capture runs. Waits for the frame (one frame period).
 */
QUORIX_API int32_t Quorix_SnapShot(QuorixHandle camera, uint8_t* buffer, int32_t size,
                                   int32_t top_down_rows);
/**
 * @brief Copies the image of the last capture.
 * @par Errors
 * QUORIX_ERR_MEMORY (nothing captured yet, NULL or too small buffer; recorded twice for a small
 * buffer), QUORIX_ERR_NOT_READY.
 * @par Threads
 * Any thread, any time; during capture it copies the newest finished frame.
 */
QUORIX_API int32_t Quorix_GetImage(QuorixHandle camera, uint8_t* buffer, int32_t size,
                                   int32_t top_down_rows);
/**
 * @brief Starts continuous capture without a window, messages or copies.
 * @return 1, also when it already runs.
 * @par Errors
 * QUORIX_ERR_NOT_READY, QUORIX_ERR_THREAD, QUORIX_ERR_DEVICE_REQUEST and QUORIX_ERR_NOT_PRESENT
 * (the camera streams to another camera object).
 * @par Threads
 * Any thread. Resets the stream statistics.
 */
QUORIX_API int32_t Quorix_StartPreview(QuorixHandle camera);
/**
 * @brief Stops any capture and waits for the capture thread; a recording is finished.
 * @return 1; 0 with QUORIX_ERR_NOT_READY without a device.
 * @par Threads
 * Any thread; stops capture and waits for the capture thread to end.
 */
QUORIX_API int32_t Quorix_StopPreview(QuorixHandle camera);
/**
 * @brief Opens the preview window (Quorix_SetPreviewWindow) and starts continuous capture
 * without messages or copies.
 * @par Errors
 * QUORIX_ERR_WINDOW, QUORIX_ERR_TRANSFER after a failed start.
 * @par Threads
 * Any thread. On Windows the preview window belongs to the calling thread, which must run a
 * message loop.
 */
QUORIX_API int32_t Quorix_Preview(QuorixHandle camera);
/**
 * @brief As Quorix_Preview, posting each frame to @p window as QUORIX_MSG_FRAME and copying it
 * into @p buffer.
 * @param window receives the frame messages; may be NULL (no messages).
 * @param buffer, size application buffer (see QuorixExt_GetBufferSize); NULL or 0: no copy.
 * @param top_down_rows row order flag.
 * @par Errors
 * QUORIX_ERR_WINDOW, QUORIX_ERR_TRANSFER after a failed start; per frame QUORIX_MSG_FRAME with
 * QUORIX_ERR_MEMORY, QUORIX_ERR_TRANSFER or QUORIX_ERR_TRANSFER_STOPPED.
 * @par Threads
 * Any thread, as Quorix_Preview. Resets the stream statistics.
 */
QUORIX_API int32_t Quorix_CallBackPreview(QuorixHandle camera, QuorixWindow window, uint8_t* buffer,
                                          int32_t size, int32_t top_down_rows);
/**
 * @brief Starts capture on the camera's trigger input: one frame per trigger, posted and copied
 * as with Quorix_CallBackPreview (frame rate 0).
 * @par Errors
 * QUORIX_ERR_NOT_READY in any mode but idle; QUORIX_ERR_THREAD.
 * @par Threads
 * Any thread; refused with error 1 while capture runs. Resets the stream statistics.
 */
QUORIX_API int32_t Quorix_Trigger(QuorixHandle camera, QuorixWindow window, uint8_t* buffer,
                                  int32_t size, int32_t top_down_rows);
/**
 * @brief Always 0.
 * @par Threads
 * Any thread, any time.
 */
QUORIX_API int32_t Quorix_GetStatus(QuorixHandle camera, int32_t unused);
/**
 * @brief Exposure time in microseconds from the exposure lines and the clock.
 * @param valid if not NULL: 1, or 0 with QUORIX_ERR_NOT_READY.
 * @par Threads
 * Any thread, any time.
 */
QUORIX_API int32_t Quorix_GetRealExposureTime(QuorixHandle camera, int32_t* valid);
/**
 * @brief Sets the exposure lines for a time in microseconds at the current clock.
 * @par Errors
 * QUORIX_ERR_INVALID_ARGUMENT when the time is negative or maps outside 3 to 1070 lines.
 * @par Threads
 * Any thread, any time; the sensor takes it from the next frame.
 */
QUORIX_API int32_t Quorix_SetRealExposureTime(QuorixHandle camera, int32_t microseconds);

/* ---- Preview window ---- */

/**
 * @brief Where the next preview window goes: a child of @p parent at (x, y, width, height), or
 * with a NULL parent a top-level window centred on the screen with the capture size as client
 * area; a NULL parent with four zeros shows no window.
 * @return 1; 0 with QUORIX_ERR_NOT_READY without a device.
 * @par Threads
 * Any thread, any time; used when the next preview window opens.
 */
QUORIX_API int32_t Quorix_SetPreviewWindow(QuorixHandle camera, QuorixWindow parent, int32_t x,
                                           int32_t y, int32_t width, int32_t height);

/* ---- Image values by identifier ----
 * Identifiers 1 to 28 with their ranges (inclusive; a value outside records
 * QUORIX_ERR_INVALID_ARGUMENT and changes nothing), as the table below names them. 6 packs the
 * red, green and blue Bayer gains in bits 0-7, 8-15, 16-23 (any value accepted); 10 takes any
 * value as on (not 0) or off; 13 and 18 also set the sensor and read back what it was given;
 * 14 to 17 accept only 0; 28 (generic functions only) requests one automatic gray gain
 * measurement (0 or 1). Without a device: QUORIX_ERR_NOT_READY. Getters return the value and set
 * *valid (may be NULL) to 1, or 0 on failure. */
/**
 * @brief Reads image value @p id (1 to 28, see QUORIX_FILTER_VALUES).
 * @param valid if not NULL: 1 on success, 0 on failure.
 * @return the value, 0 on failure.
 * @par Errors
 * 9 unknown identifier; 1 no device object.
 * @par Threads
 * Any thread, any time.
 */
QUORIX_API int32_t Quorix_GetFilterValue(QuorixHandle camera, int32_t id, int32_t* valid);
/**
 * @brief Sets image value @p id (1 to 28) within its range (QUORIX_FILTER_VALUES); 28 requests
 * one automatic gray gain measurement (0 or 1).
 * @par Errors
 * 9 unknown identifier or value out of range (nothing changes); 1 no device object.
 * @par Threads
 * Any thread, any time; takes effect at the next frame (13 and 18 program the sensor at once).
 */
QUORIX_API int32_t Quorix_SetFilterValue(QuorixHandle camera, int32_t id, int32_t value);

/**
 * @brief X(name, identifier, range) for each named pair Quorix_Get<name>(camera, valid) and
 * Quorix_Set<name>(camera, value).
 */
#define QUORIX_FILTER_VALUES(X)          \
  X(Brightness, 1, "-255 to 255")        \
  X(Contrast, 2, "-127 to 127")          \
  X(Hue, 3, "-360 to 360")               \
  X(Saturation, 4, "-255 to 255")        \
  X(Sharpness, 5, "0 to 30")             \
  X(BayerGainRGB, 6, "packed")           \
  X(BayerGainRed, 7, "0 to 400")         \
  X(BayerGainGreen, 8, "0 to 400")       \
  X(BayerGainBlue, 9, "0 to 400")        \
  X(BayerGainAuto, 10, "any: on or off") \
  X(Gamma, 11, "0 to 200")               \
  X(BayerMode, 12, "0 to 3")             \
  X(GlobalGain, 13, "0 to 1023")         \
  X(ColorGainRed, 14, "0")               \
  X(ColorGainGreen1, 15, "0")            \
  X(ColorGainGreen2, 16, "0")            \
  X(ColorGainBlue, 17, "0")              \
  X(ExposureTime, 18, "3 to 1070 lines") \
  X(GrayMode, 19, "0 to 2")              \
  X(GrayGainR, 20, "0 to 255")           \
  X(GrayGainG1, 21, "0 to 255")          \
  X(GrayGainG2, 22, "0 to 255")          \
  X(GrayGainB, 23, "0 to 255")           \
  X(GrayOffsetR, 24, "-255 to 255")      \
  X(GrayOffsetG1, 25, "-255 to 255")     \
  X(GrayOffsetG2, 26, "-255 to 255")     \
  X(GrayOffsetB, 27, "-255 to 255")

/** Declares Quorix_Get<name> and Quorix_Set<name> for one row of QUORIX_FILTER_VALUES. */
#define QUORIX_DECLARE_FILTER_VALUE_PAIR(name, id, range)                   \
  QUORIX_API int32_t Quorix_Get##name(QuorixHandle camera, int32_t* valid); \
  QUORIX_API int32_t Quorix_Set##name(QuorixHandle camera, int32_t value);
QUORIX_FILTER_VALUES(QUORIX_DECLARE_FILTER_VALUE_PAIR)
#undef QUORIX_DECLARE_FILTER_VALUE_PAIR

/* ---- Capture window: the part of the sensor that is read out ---- */

/**
 * @brief Selects the stored capture window record whose effective size is width x height
 * (records Size_00 ... of the current camera number's settings).
 * @return 1 on success, also when the record is invalid (error 7, the full 1360 x 1024 sensor is
 * used instead).
 * @par Errors
 * 1 no device object or capture running; 4 no settings or no such record (window unchanged).
 * @par Threads
 * Any thread; refused with error 1 while capture runs.
 */
QUORIX_API int32_t Quorix_SetCaptureWindow(QuorixHandle camera, int32_t width, int32_t height);
/**
 * @brief Sets the capture window (totals, starts and effective size, in pixels).
 * @return 1; an invalid window (outside 1360 x 1024) records error 7 and returns 0 but stays
 * stored, so capture then fails with error 7 as well.
 * @par Errors
 * 1 no device object or capture running; 7.
 * @par Threads
 * Any thread; refused with error 1 while capture runs.
 */
QUORIX_API int32_t Quorix_SetCaptureWindowEx(QuorixHandle camera, int32_t total_width,
                                             int32_t horizontal_start, int32_t effective_width,
                                             int32_t total_height, int32_t vertical_start,
                                             int32_t effective_height);
/**
 * @brief Writes the capture window into each non-null pointer (pixels).
 * @return always 1 for a known handle.
 * @par Threads
 * Any thread, any time.
 */
QUORIX_API int32_t Quorix_GetCaptureWindowEx(QuorixHandle camera, int32_t* total_width,
                                             int32_t* horizontal_start, int32_t* effective_width,
                                             int32_t* total_height, int32_t* vertical_start,
                                             int32_t* effective_height);
/** @{ */
/**
 * @brief Effective width and height of the capture window, in pixels (not divided by
 * sub-sampling).
 * @par Threads
 * Any thread, any time.
 */
QUORIX_API int32_t Quorix_Width(QuorixHandle camera);
QUORIX_API int32_t Quorix_Height(QuorixHandle camera);
/** @} */

/* ---- Configuration file ---- */

/**
 * @brief Loads a file of 8-byte records (two little-endian 32-bit integers each; a trailing
 * partial record is ignored) as the camera's configuration list, replacing the previous one.
 *
 * Only regular files of at most 1 MiB (131072 records) are read: a larger file, a folder, a
 * device or a pipe returns 0 at once without waiting.
 * @return 1 when the file was read (also when shorter than one record), 0 when it cannot be
 * opened or read (nothing is recorded; the previous list stays).
 * @par Threads
 * Any thread, any time.
 */
QUORIX_API int32_t Quorix_LoadConfigFileA(QuorixHandle camera, const char* path);
/**
 * @brief The same with a UTF-16 name, converted to the ANSI code page (Windows) or UTF-8
 * (Linux).
 * @par Errors
 * 12 a name that cannot be converted or needs more than 1022 bytes.
 * @par Threads
 * Any thread, any time.
 */
QUORIX_API int32_t Quorix_LoadConfigFileW(QuorixHandle camera, const QuorixWChar* path);

/* ---- Image files and AVI recording ---- */

/**
 * @brief Saves the camera's current finished image (the last frame captured in the current
 * colour mode) as format QUORIX_FILE_...
 *
 * BMP of the image's depth, the raw pixel memory, progressive JPEG at quality 100, 70 or 20, PNG,
 * or uncompressed TIFF. The frame's first line is at the top of the picture; 10-bit samples are
 * stored x 64 in 16-bit PNG and TIFF samples, / 4 in JPEG. PNG is compressed for speed (rows
 * Paeth-filtered on the worker threads, then the fastest codes that suit the samples): a noisy
 * full frame takes tens of milliseconds and about a third of its raw size; any PNG reader opens
 * it (QuorixExt_SetPngCompression chooses small files for pictures without noise). An existing
 * file is replaced only once the new one is complete (it is written beside it first): a save that
 * fails leaves it untouched.
 * @return 1 when the file was written. 0 with error 1 when there is no device or no image has
 * been captured yet; 0 without an error when the file cannot be written (missing folder, disk
 * full, a codec error) or the format code is unknown (nothing is written).
 * @par Threads
 * Any thread, any time; during capture it saves the newest finished frame while capture goes on.
 */
QUORIX_API int32_t Quorix_SaveImage(QuorixHandle camera, const char* path, int32_t format);
/**
 * @brief As Quorix_SaveImage with a UTF-16 name; a name that cannot be converted to the process
 * code page (UTF-8 on Linux) records error 1.
 * @par Threads
 * Any thread, any time.
 */
QUORIX_API int32_t Quorix_SaveImageW(QuorixHandle camera, const QuorixWChar* path, int32_t format);
/**
 * @brief Records the live picture of continuous capture into an uncompressed 24-bit AVI file for
 * @p duration_ms milliseconds, starting capture if needed.
 *
 * The file is finished (index, frame count, rate measured up to its last frame) with the first
 * frame past that time, one second after it when no frame comes, or as soon as capture ends for
 * any reason (stopped, closed, released, camera lost). Recordings that may pass 4 GiB are written
 * as OpenDML (AVI 2.0) files whose first part stays a plain AVI file. When the disk fills, the
 * file is finished with the frames that fit and error 12 is recorded. No frame messages are
 * posted while recording.
 * @param preview not 0: open the preview window as Quorix_Preview does.
 * @return 1 when recording started.
 * @par Errors
 * 9 null or empty name, 1 no device, 4 preview window not available, 12 capture could not start
 * or the file could not be opened, 3 record thread not started.
 * @par Threads
 * Any thread. Resets the stream statistics when it starts capture.
 */
QUORIX_API int32_t Quorix_Record(QuorixHandle camera, const char* path, int32_t duration_ms,
                                 int32_t preview);
/**
 * @brief As Quorix_Record with a UTF-16 name; a name that cannot be converted records error 12.
 * @par Threads
 * As Quorix_Record.
 */
QUORIX_API int32_t Quorix_RecordW(QuorixHandle camera, const QuorixWChar* path, int32_t duration_ms,
                                  int32_t preview);

/* ---- Property dialogs ----
 * Each runs a modal dialog owned by `owner` (NULL: no owner) on the calling thread, from the
 * library's own templates, in Japanese when the system language is Japanese (1041) and in English
 * otherwise, and returns when it closes: 1 whatever button closed it. The calling thread's
 * message loop serves the dialog meanwhile; any number of dialogs, on any cameras and threads,
 * may be open at once.
 * Errors, each with result 0: QUORIX_ERR_NOT_READY without a device object (checked first, on
 * every build); QUORIX_ERR_WINDOW when the dialog could not be made (no window was shown);
 * Linux: QUORIX_ERR_NOT_SUPPORTED, as this build has no dialogs. */

/**
 * @brief Image dialog: the camera's image adjustment (Quorix_SetBrightness ...
 * Quorix_SetGrayOffsetB, white balance, Bayer and gray mode), applied to the next frame as it is
 * changed.
 *
 * Monochrome colour modes show a second page for the gray filter and no colour controls. While
 * continuous capture runs the automatic white balance and gray gain measurements show up in the
 * dialog. Cancel restores every value as it was before the dialog, including what the automatic
 * measurements changed.
 * @param owner the dialog's owner window, or NULL.
 * @return 1 once the dialog closed, whatever button closed it.
 * @par Errors
 * Result 0 with QUORIX_ERR_NOT_READY without a device object (checked first, on every build),
 * QUORIX_ERR_WINDOW when the dialog could not be made (no window was shown), and on Linux
 * QUORIX_ERR_NOT_SUPPORTED, as that build has no dialogs.
 * @par Threads
 * Modal on the calling thread, whose message loop serves the dialog; any number of dialogs, on
 * any cameras and threads, may be open at once, also while capture runs.
 */
QUORIX_API int32_t Quorix_SetImageDlg(QuorixHandle camera, QuorixWindow owner);
/**
 * @brief Analog dialog: the sensor's global gain and exposure (shown also as a time in
 * milliseconds once Quorix_GetRealExposureTime or a capture start computed it), the mirrors and
 * the automatic exposure mode.
 *
 * Gain, exposure and mirrors reach the sensor as they are changed, and automatic exposure during
 * capture moves the gain or exposure shown. Cancel puts the gain, exposure, mirrors and automatic
 * exposure mode from before the dialog back.
 * @param owner the dialog's owner window, or NULL.
 * @return 1 once the dialog closed, whatever button closed it.
 * @par Errors
 * Result 0 with QUORIX_ERR_NOT_READY without a device object (checked first, on every build),
 * QUORIX_ERR_WINDOW when the dialog could not be made (no window was shown), and on Linux
 * QUORIX_ERR_NOT_SUPPORTED, as that build has no dialogs.
 * @par Threads
 * Modal on the calling thread, whose message loop serves the dialog; any number of dialogs, on
 * any cameras and threads, may be open at once, also while capture runs.
 */
QUORIX_API int32_t Quorix_SetAnalogDlg(QuorixHandle camera, QuorixWindow owner);
/**
 * @brief Camera dialog: the stored video format of the camera's device number (colour mode,
 * capture window, wait time, clock), written to the settings store by Apply and OK.
 *
 * After OK the camera takes the stored capture window and format. Continuous capture and snapshot
 * preparation are stopped while the dialog is open and started again afterwards, whatever button
 * closed it; trigger capture is paused (frames triggered meanwhile are not delivered) and
 * resumes.
 * @param owner the dialog's owner window, or NULL.
 * @return 1 once the dialog closed, whatever button closed it.
 * @par Errors
 * Result 0 with QUORIX_ERR_NOT_READY without a device object (checked first, on every build),
 * QUORIX_ERR_WINDOW when the dialog could not be made (no window was shown), and on Linux
 * QUORIX_ERR_NOT_SUPPORTED, as that build has no dialogs.
 * @par Threads
 * Modal on the calling thread, whose message loop serves the dialog; any number of dialogs, on
 * any cameras and threads, may be open at once, also while capture runs.
 */
QUORIX_API int32_t Quorix_SetCameraDlg(QuorixHandle camera, QuorixWindow owner);

/* ---- Functions this camera does not support ----
 * Kept so that applications written for related cameras link and run. */

/** @{ */
/**
 * @brief Not supported: record and post QUORIX_ERR_NOT_SUPPORTED.
 * @return -1 (0 for an unknown handle).
 * @par Threads
 * Any thread, any time.
 */
QUORIX_API int32_t Quorix_GetConfigFilter(QuorixHandle camera, int32_t id, int32_t* value);
QUORIX_API int32_t Quorix_SetConfigFilter(QuorixHandle camera, int32_t id, int32_t value);
/** @} */
/** @{ */
/**
 * @brief Not supported: post QUORIX_ERR_NOT_SUPPORTED without recording it (with no notification
 * window, to the calling thread's queue). The further arguments are not used.
 * @return 0.
 * @par Threads
 * Any thread, any time.
 */
QUORIX_API int32_t Quorix_Fpga_ReadRegister(QuorixHandle camera, int32_t address, int32_t* value);
QUORIX_API int32_t Quorix_Fpga_WriteRegister(QuorixHandle camera, int32_t address, int32_t value);
QUORIX_API int32_t Quorix_Fps(QuorixHandle camera, int32_t frames_per_second);
QUORIX_API int32_t Quorix_SetCrossbar(QuorixHandle camera, int32_t input, int32_t output);
QUORIX_API int32_t Quorix_SetSamplingRate(QuorixHandle camera, int32_t rate);
/** @} */
/** @{ */
/**
 * @brief Not supported: set *value (if not NULL) to 0 for a known handle.
 * @return 0.
 * @par Threads
 * Any thread, any time.
 */
QUORIX_API int32_t Quorix_GetVideoFormat(QuorixHandle camera, int32_t* value);
QUORIX_API int32_t Quorix_GetSamplingRate(QuorixHandle camera, int32_t* value);
/** @} */

/* ---- Linux only: window message queues ----
 * Linux has no window system in this library. A "window" here is a message queue: pass it where
 * the functions take a window, and read the library's messages from it. Posting to a null window
 * goes to the posting thread's own queue, which QuorixLinux_GetMessage(NULL, ...) reads. */
#if !defined(_WIN32)
/** A message taken from a queue (Linux only). */
typedef struct QuorixMessage {
  QuorixWindow window; /**< the queue it was posted to */
  uint32_t message;    /**< QUORIX_MSG_FRAME or QUORIX_MSG_ERROR */
  uintptr_t wparam;    /**< as the message defines */
  intptr_t lparam;     /**< as the message defines */
} QuorixMessage;

/**
 * @brief A new, empty message queue (Linux only).
 * @return never NULL.
 * @par Threads
 * Any thread, any time.
 */
QUORIX_API QuorixWindow QuorixLinux_CreateWindow(void);
/**
 * @brief Destroys the queue and its pending messages; later posts to it are dropped (Linux
 * only).
 * @par Threads
 * Any thread, any time.
 */
QUORIX_API void QuorixLinux_DestroyWindow(QuorixWindow window);
/**
 * @brief Takes the oldest message of the queue into *message, waiting up to @p timeout_ms
 * (0: no wait) (Linux only).
 * @return 1 when a message was taken; 0 on timeout, unknown window or null message.
 * @par Threads
 * Any thread, any time; several threads may wait on one queue.
 */
QUORIX_API int32_t QuorixLinux_GetMessage(QuorixWindow window, QuorixMessage* message,
                                          int32_t timeout_ms);

/** The preview window of a camera, which on Linux is an off-screen picture (for tests and
 * tools). */
typedef struct QuorixLinuxPreviewWindow {
  char class_name[256]; /**< "VideoRenderer_%08x_%08x" */
  char title[64];       /**< window title */
  QuorixWindow parent;  /**< parent given to Quorix_SetPreviewWindow, or NULL */
  uint32_t style;       /**< window style bits as on Windows */
  int32_t id;           /**< child identifier, 0 for a top-level window */
  int32_t x;            /**< position and size, pixels */
  int32_t y;            /**< position, pixels */
  int32_t width;        /**< client width, pixels */
  int32_t height;       /**< client height, pixels */
  int32_t visible;      /**< 1 when shown */
  int32_t draws;        /**< pictures drawn into it so far */
} QuorixLinuxPreviewWindow;
/**
 * @brief Describes the camera's preview window (Linux only).
 * @return 1; 0 when the handle is unknown or no window is open.
 * @par Threads
 * Any thread, any time.
 */
QUORIX_API int32_t QuorixLinux_GetPreviewWindow(QuorixHandle camera,
                                                QuorixLinuxPreviewWindow* window);
/**
 * @brief Copies the window's picture as 24-bit blue-green-red rows, top row first, each padded to
 * 4 bytes, when @p size suffices (Linux only).
 * @return the bytes needed, 0 without a window.
 * @par Threads
 * Any thread, any time; the picture is the last frame drawn.
 */
QUORIX_API int64_t QuorixLinux_ReadPreviewPixels(QuorixHandle camera, uint8_t* buffer,
                                                 int64_t size);
#endif

#ifdef __cplusplus
}
#endif

#endif /* QUORIX_SDK_H */
