/**
 * @file QuorixEmu.h
 * @brief Control of the emulated Quorix M41 camera (both builds of the library).
 *
 * The emulated camera takes the place of the camera and its driver: the library talks to it
 * through the same device files, request codes, pipes and command blocks. It is switched on by the
 * environment variable QUORIX_EMULATION=N (N cameras at device instances 0 to N-1), read once at
 * the library's first device access, or at any time by QuorixEmu_Configure, which a test calls
 * first to start from a known state. The cameras are process-wide.
 *
 * Time: the emulated camera paces frames from its pixel clock (register 15: 24, 12 or 40 MHz) and
 * its transfer length, waits for triggers up to the driver timeout, and the library's fixed
 * protocol pauses and wait limits run on the same camera clock. QuorixEmu_SetSpeed makes that
 * clock run faster (tests) or slower.
 *
 * Frames: a deterministic scene (gray ramp across the top quarter, six colour patches across the
 * middle, gray background below with a white square moving 16 pixels per frame), rendered as a
 * Bayer mosaic whose first transferred line is B G B G ... and second G R G R ..., in lines of the
 * scene's line width. Samples are 10-bit in word mode (controller register 14 = 1, two bytes per
 * pixel, little-endian) and the top 8 bits otherwise. Brightness is proportional to the analog gain
 * (sensor registers 6, 7; 512 is unity) and to the exposure lines (1070 - shutter value + 4, from
 * sensor registers 158, 159; register 154 = 1 selects the shortest exposure). Pixels 0 to 3 of the
 * first line carry the frame's sequence number, least significant byte first (in word mode each
 * byte times 4, so the top 8 bits read back as the byte). The first frame after QuorixEmu_Configure
 * has sequence number 1. A raw frame set with QuorixEmu_SetRawFrame replaces the scene exactly.
 *
 * Claims: a camera object that streams claims its instance's slot in a shared section, so that
 * other camera objects and processes see the instance as in use (error 2). Emulated cameras exist
 * only inside their process, so while they stand in (emulation on when Quorix_Initialize runs) the
 * claims live in a section private to the process: programs and test suites running side by side
 * never see each other's claims. Processes that are meant to share their claims (tests of two
 * processes streaming the same instance) set the environment variable QUORIX_EMU_CLAIM_SCOPE to
 * the same name of 1 to 64 letters, digits, '.', '_' or '-' before Quorix_Initialize; another name
 * is refused (Quorix_Initialize records error 5 and returns 0). On Linux a scope's section stays
 * in /dev/shm as "QuorixEmu.<name>.VELMAT_USBCAMERA" until removed. With the real driver the
 * variable is ignored and the machine-wide section is used.
 *
 * Settings of tests: test processes that run in parallel keep their stored settings apart. On
 * Linux each sets XDG_CONFIG_HOME to a folder of its own. On Windows, where they share one
 * registry, each sets QUORIX_TEST_SETTINGS_KEY to a name of its own (1 to 64 letters, digits, '.',
 * '_' or '-'): the library then keeps its settings under
 * HKEY_CURRENT_USER\\Software\\Velmat\\QuorixM41TQPLDSdk Tests\\&lt;name&gt; instead of
 * HKEY_CURRENT_USER\\Software\\Velmat\\QuorixM41TQPLDSdk, and with any other value it reads and
 * writes no settings at all; never any other key.
 *
 * Every function returns 1 on success and 0 for an unknown instance or bad argument unless its
 * comment says otherwise.
 */
#ifndef QUORIX_EMU_H
#define QUORIX_EMU_H

#include <stdint.h>

#include "QuorixSdk.h"

#ifdef __cplusplus
extern "C" {
#endif

#define QUORIX_EMU_MAX_CAMERAS 32 /**< device instances 0 to 31 */

/** Switches emulation on with `cameras` (0 to 32) plugged cameras at instances 0 to cameras-1 and
 * resets every instance to power-on state: registers, EEPROM, counters, command log, faults,
 * scene, triggers; the speed returns to 1. Handles that the library holds become dead (their
 * requests fail). */
QUORIX_API int32_t QuorixEmu_Configure(int32_t cameras);
/** 1 when the emulated camera stands in for the driver, else 0. */
QUORIX_API int32_t QuorixEmu_IsEnabled(void);
/** Plugs (1) or unplugs (0) instance 0..31. Unplugging refuses further opens and fails every
 * request in flight or to come on the instance's open handles; a re-plugged camera needs new
 * handles. Registers and EEPROM survive. */
QUORIX_API int32_t QuorixEmu_Plug(int32_t instance, int32_t plugged);
/** Camera clock speed factor, above 0 (e.g. 20: frames, trigger timeouts and protocol pauses take
 * a twentieth of their real time). */
QUORIX_API int32_t QuorixEmu_SetSpeed(double factor);
/** One external trigger pulse: a frame read waiting in trigger mode proceeds (or the next one). */
QUORIX_API int32_t QuorixEmu_Trigger(int32_t instance);

/** Frames as explicit events: with `frames` >= 0 the instance delivers that many more frames, then
 * each frame read waits, the camera's clock standing still (no driver timeout), until more are
 * allowed, the read is cancelled or the camera is unplugged; -1 (the default after
 * QuorixEmu_Configure) lets frames flow at the camera's pace. Lets a test decide exactly when
 * frames arrive, whatever the machine's speed. */
QUORIX_API int32_t QuorixEmu_AllowFrames(int32_t instance, int32_t frames);

/* Faults, each for the given instance; `amount` is a count of requests unless said otherwise. */
#define QUORIX_EMU_FAULT_REFUSE_OPEN 1 /**< the next `amount` opens fail; -1: all until 0 */
#define QUORIX_EMU_FAULT_SHORT_READ 2  /**< the next `amount` frame reads move half a frame only */
#define QUORIX_EMU_FAULT_FAILED_READ 3 /**< the next `amount` frame reads fail */
#define QUORIX_EMU_FAULT_STALL                                                                   \
  4                                    /**< the next frame read is delayed `amount` ms of camera \
                                          time; past the driver timeout it fails then */
#define QUORIX_EMU_FAULT_SHORT_REPLY 5 /**< the next `amount` reply reads move 32 bytes */
#define QUORIX_EMU_FAULT_FAILED_COMMAND 6 /**< the next `amount` command blocks fail */
/** Arms fault QUORIX_EMU_FAULT_... on `instance` for `amount` (see each fault). */
QUORIX_API int32_t QuorixEmu_InjectFault(int32_t instance, int32_t fault, int32_t amount);

/** Scene parameters of QuorixEmu_SetScene. */
typedef struct QuorixEmuScene {
  uint32_t line_width;         /**< pixels per line of the scene; 0: 1360 */
  uint32_t cast_red_permille;  /**< red and blue sites scaled by these; 0: 1000 (no cast) */
  uint32_t cast_blue_permille; /**< as cast_red_permille for the blue sites */
  uint32_t noise_amplitude;    /**< peak noise in 10-bit steps, 0: none */
  uint32_t noise_seed;         /**< the noise is a function of seed, sequence number and pixel */
} QuorixEmuScene;
/** Scene parameters; null restores the defaults. */
QUORIX_API int32_t QuorixEmu_SetScene(int32_t instance, const QuorixEmuScene* scene);
/** Delivers these bytes as every following frame (cut or zero-padded to the transfer size);
 * null or size 0 returns to the scene. */
QUORIX_API int32_t QuorixEmu_SetRawFrame(int32_t instance, const void* data, uint32_t size);

/** @{ */
/** Read-back for tests; -1 for an unknown instance or address. */
QUORIX_API int32_t QuorixEmu_ReadControllerRegister(int32_t instance, int32_t reg);
QUORIX_API int32_t QuorixEmu_ReadSensorRegister(int32_t instance, int32_t address);
QUORIX_API int32_t QuorixEmu_ReadEeprom(int32_t instance, int32_t address); /**< 0 to 0x1FFF */
QUORIX_API int32_t QuorixEmu_WriteEeprom(int32_t instance, int32_t address, int32_t value);
/** @} */

#define QUORIX_EMU_COUNTER_FRAMES_DELIVERED 1 /**< whole frames read from pipe 2 */
#define QUORIX_EMU_COUNTER_LAST_SEQUENCE 2    /**< sequence number of the last frame produced */
#define QUORIX_EMU_COUNTER_FRAME_REQUESTS 3   /**< command blocks 0x02 */
#define QUORIX_EMU_COUNTER_COMMANDS 4         /**< command blocks accepted on pipe 0 */
#define QUORIX_EMU_COUNTER_OPENS 5            /**< device file opens that succeeded */
#define QUORIX_EMU_COUNTER_OPEN_HANDLES 6     /**< handles open now */
#define QUORIX_EMU_COUNTER_DRIVER_TIMEOUT 7   /**< ms, last set by the 0x2220A0 request (3000) */
#define QUORIX_EMU_COUNTER_FAILED_READS 8     /**< frame reads that failed or came short */
/** A counter's value, or -1. */
QUORIX_API int64_t QuorixEmu_GetCounter(int32_t instance, int32_t counter);

/** @{ */
/** The command log: every block accepted on pipe 0 since the last reset, oldest first (the oldest
 * half is dropped when 65536 are kept). */
QUORIX_API int32_t QuorixEmu_GetCommandCount(int32_t instance); /**< -1 for a bad instance */
QUORIX_API int32_t QuorixEmu_GetCommand(int32_t instance, int32_t index, uint8_t block[64]);
QUORIX_API int32_t QuorixEmu_ClearCommandLog(int32_t instance);
/** @} */

#ifdef __cplusplus
}
#endif

#endif /* QUORIX_EMU_H */
