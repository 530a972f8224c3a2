"""A camera: settings, snapshots, streams, files and clips."""

from __future__ import annotations

import atexit
import ctypes
import os
import threading
import time
import weakref
from typing import Any, Callable, Optional, Union

import numpy as np
from numpy.typing import NDArray

from . import _native, _source, images, settings
from ._closing import ClosingOnCollection
from . import statistics as _statistics
from .errors import ClosedError, FileError, NotPresentError, QuorixError, make_error
from .settings import Window
from .statistics import Statistics
from .stream import FrameStream
from .window import MessageWindow

PathLike = Union[str, "os.PathLike[str]"]

# File formats of Quorix_SaveImage by name, and the names the file extensions choose.
FILE_FORMATS = {"bmp": 0, "raw": 1, "jpeg": 2, "jpeg70": 3, "jpeg20": 4, "png": 5, "tiff": 6}
_EXTENSIONS = {
    ".bmp": "bmp",
    ".raw": "raw",
    ".jpg": "jpeg",
    ".jpeg": "jpeg",
    ".png": "png",
    ".tif": "tiff",
    ".tiff": "tiff",
}

# Demosaic phase (bayer_mode after the mirrors) -> layout of the first two rows.
_BAYER_PATTERNS = ("GBRG", "RGGB", "BGGR", "GRBG")
# Layout -> the name of OpenCV's conversion to blue-green-red (cv2.COLOR_...).
OPENCV_BAYER_CODES = {
    "BGGR": "COLOR_BayerRG2BGR",
    "GBRG": "COLOR_BayerGR2BGR",
    "GRBG": "COLOR_BayerGB2BGR",
    "RGGB": "COLOR_BayerBG2BGR",
}

_open_cameras: "weakref.WeakSet[Camera]" = weakref.WeakSet()


@atexit.register
def _close_open_cameras() -> None:
    # Capture threads must stop before the interpreter frees the streams' buffers.
    for camera in list(_open_cameras):
        camera.close()


class Camera(ClosingOnCollection):
    """One camera, opened by its index in cameras() (0 for the first).

    Use it as a context manager, or call close(). Every method may be called from any thread.
    On the same default as the `quorix` tool: with no camera driver present, one emulated camera
    stands in (said once on stderr).

    Raises:
        ValueError: index outside 0 to 31.
        NotPresentError: no camera at that index.
    """

    def __init__(self, index: int = 0) -> None:
        if not 0 <= index < _native.MAX_CAMERAS:
            raise ValueError(f"index must lie between 0 and {_native.MAX_CAMERAS - 1}, not {index}")
        self._h = 0
        self._clock_choice: Optional[int] = None
        self._released = threading.Event()
        _source.ensure()
        self._lib = _native.lib()
        self._window = MessageWindow()
        self.index = index
        self._h = self._lib.Quorix_Initialize(self._window.handle)
        if self._h == 0:
            self._window.close()
            raise QuorixError(0, "the library could not make a camera object", "open camera")
        self._take_error()  # what initialisation recorded shows at the first real use
        try:
            names = _source.names_of(self._h)
            if index >= len(names):
                raise NotPresentError(
                    _native.ERR_NOT_PRESENT,
                    f"no camera {index} ({len(names)} present)",
                    "open camera",
                )
            self.name = names[index]
            if index != 0:
                self._check(self._lib.Quorix_SetDeviceNumber(self._h, index), "open camera")
        except BaseException:
            self.close()
            raise
        _open_cameras.add(self)

    # ---- life ----

    def close(self) -> None:
        """Stops capture, stores the settings and closes the camera. Idempotent. A stream still
        iterating then raises ReleasedError."""
        handle, self._h = self._h, 0
        if handle:
            self._lib.Quorix_Release(handle)
            self._released.set()
            self._window.close()

    @property
    def closed(self) -> bool:
        return self._h == 0



    def __repr__(self) -> str:
        state = "closed" if self.closed else "open"
        return f"<quorix.Camera {self.index} {getattr(self, 'name', '')!r} {state}>"

    # ---- errors ----

    @property
    def _handle(self) -> int:
        handle = self._h
        if handle == 0:
            raise ClosedError(_native.EXT_ERR_UNKNOWN_HANDLE, "the camera is closed")
        return handle

    def _take_error(self) -> int:
        """The newest recorded error number (0: none); the older ones are dropped."""
        newest = self._lib.Quorix_GetLastError(self._h)
        while self._lib.Quorix_GetLastError(self._h):
            pass
        self._window.drain()
        return int(newest)

    def _error(self, operation: str) -> QuorixError:
        if self._h == 0:
            return ClosedError(_native.EXT_ERR_UNKNOWN_HANDLE, "the camera is closed", operation)
        errno = self._take_error()
        if errno == 0:
            return QuorixError(0, "failed without an error number", operation)
        return make_error(errno, operation)

    def _check(self, result: int, operation: str) -> int:
        """Raises the recorded error when a library call returned 0."""
        if result == 0:
            raise self._error(operation)
        return result

    # ---- settings ----

    gain = settings.filter_value("Sensor gain, 0 to 1023 (512: unity).", 13, 0, 1023)
    exposure = settings.ExposureSetting(
        "Exposure time in microseconds, 0 to about 80 ms at the normal clock (the longest "
        "time shrinks as the clock rises); set as whole sensor lines."
    )
    exposure_lines = settings.filter_value(
        "Exposure register, 3 to 1070 lines (the time is 1070 - lines line periods).", 18, 3, 1070
    )
    auto_exposure = settings.simple(
        "Automatic exposure: 0 off, 1 by exposure time, 2 by gain.",
        0,
        2,
        "Quorix_GetAutoIris",
        "Quorix_SetAutoIris",
    )
    clock = settings.ClockSetting(
        "Sensor clock from the next capture: 0 normal (24 MHz), 1 half (12 MHz), 2 high (40 MHz)."
    )
    color_mode = settings.ColorModeSetting(
        "Bits per pixel of the pictures from the next capture: 8 or 16 (mosaic or gray), "
        "24 or 32 (8-bit blue, green, red), 48 or 64 (10-bit blue, green, red in 16-bit words)."
    )
    window = settings.WindowSetting(
        "The capture window, Window(x, y, width, height) on the 1360 x 1024 sensor; not while "
        "capture runs."
    )
    wait_time = settings.simple(
        "Pause before each frame of continuous capture, milliseconds (10 by default).",
        0,
        2**31 - 1,
        "Quorix_GetWaitTime",
        "Quorix_SetWaitTime",
        valid=False,
    )
    gamma = settings.filter_value("Gamma, 0 to 200 (100: none).", 11, 0, 200)
    hue = settings.filter_value("Hue rotation, -360 to 360 degrees.", 3, -360, 360)
    saturation = settings.filter_value("Saturation, -255 to 255 (0: unchanged).", 4, -255, 255)
    contrast = settings.filter_value("Contrast, -127 to 127 (0: unchanged).", 2, -127, 127)
    sharpness = settings.filter_value("Sharpening, 0 (none) to 30.", 5, 0, 30)
    brightness = settings.filter_value("Brightness, -255 to 255 (0: unchanged).", 1, -255, 255)
    white_balance = settings.WhiteBalanceSetting(
        "White balance: the (red, green, blue) Bayer gains, each 0 to 400 percent (100: unity)."
    )
    white_balance_auto = settings.filter_flag(
        "Automatic white balance: measured on every colour frame while on.", 10
    )
    bayer_mode = settings.filter_value(
        "Demosaic phase of the sensor's layout, 0 to 3 (2 for this camera).", 12, 0, 3
    )
    gray_mode = settings.filter_value(
        "8- and 16-bit pictures: 0 the mosaic, 1 gray filter, 2 gray from colour.", 19, 0, 2
    )
    mirror_h = settings.flag(
        "Mirror the picture left to right.", "Quorix_GetMirrorH", "Quorix_SetMirrorH"
    )
    mirror_v = settings.flag(
        "Mirror the picture top to bottom.", "Quorix_GetMirrorV", "Quorix_SetMirrorV"
    )

    def white_balance_once(self, timeout: float = 5.0) -> tuple[int, int, int]:
        """Measures the white balance on one frame and keeps it; returns the new gains.

        Idle, it takes a snapshot (in a colour mode); while a stream runs it measures the next
        frames it converts.
        """
        handle = self._handle
        stats = _statistics.read(self._lib, handle)
        self.white_balance_auto = True
        try:
            if stats is None or not stats.capturing:
                self._check(self._lib.Quorix_SnapShot(handle, None, 0, 1), "snapshot")
            else:
                # The measurement runs in the conversion of each frame: let one pass whole.
                target = stats.frames_converted + 2
                deadline = time.monotonic() + timeout
                while (s := _statistics.read(self._lib, handle)) and s.frames_converted < target:
                    if time.monotonic() > deadline:
                        raise make_error(_native.EXT_ERR_TIMEOUT, "white balance")
                    time.sleep(0.01)
        finally:
            self.white_balance_auto = False
        return self.white_balance

    @property
    def bayer_pattern(self) -> str:
        """The colour layout of the first two rows of an 8- or 16-bit mosaic picture, as the
        library's own demosaic reads it (bayer_mode, then the mirrors): "BGGR" (blue, green in
        the first row; green, red in the second), "GBRG", "GRBG" or "RGGB". For OpenCV:
        BGGR is cv2.COLOR_BayerRG2BGR, GBRG COLOR_BayerGR2BGR, GRBG COLOR_BayerGB2BGR and RGGB
        COLOR_BayerBG2BGR (OpenCV names the second row's second and third sites);
        quorix.OPENCV_BAYER_CODES maps them by name."""
        # Bit 0 of the phase is the row parity, bit 1 the column parity; a vertical flip
        # toggles the first, a horizontal mirror the second.
        phase = self.bayer_mode ^ (1 if self.mirror_v else 0) ^ (2 if self.mirror_h else 0)
        return _BAYER_PATTERNS[phase]

    @property
    def statistics(self) -> Statistics:
        """Counters of the current or last capture (see Statistics)."""
        stats = _statistics.read(self._lib, self._handle)
        if stats is None:
            raise self._error("statistics")
        return stats

    # ---- pictures ----

    def snap(self, rgb: bool = False) -> NDArray[Any]:
        """Takes one picture in the current colour mode and window.

        Returns an array shaped (h, w) for 8 and 16 bits per pixel, (h, w, 3) for 24 and 48,
        (h, w, 4) for 32 and 64; uint8, or uint16 holding 10-bit values 0 to 1023; samples
        blue, green, red (quorix.images describes the layout). rgb=True gives a (h, w, 3)
        red-green-blue copy of colour pictures. Not while a stream runs (NotReadyError).
        """
        handle = self._handle
        row_bytes = ctypes.c_int32(0)
        size = self._lib.QuorixExt_GetBufferSize(handle, 1, ctypes.byref(row_bytes))
        if size <= 0:
            raise self._error("snapshot")
        width = self._lib.Quorix_Width(handle)
        height = self._lib.Quorix_Height(handle)
        bits = self.color_mode
        memory = np.empty(size, dtype=np.uint8)
        self._check(
            self._lib.Quorix_SnapShot(handle, memory.ctypes.data, size, 1), "snapshot"
        )
        array = images.view(memory, width, height, bits, row_bytes.value)
        return images.rgb(array) if rgb else array

    def save(self, path: PathLike, format: Optional[str] = None) -> None:
        """Saves the last picture taken (snap(), or the newest frame of a running stream) as a
        file: BMP, raw, JPEG, PNG or TIFF by the name's extension, or by `format`: "bmp",
        "raw", "jpeg" (quality 100), "jpeg70", "jpeg20", "png" or "tiff". 16-bit samples are
        stored x 64 in PNG and TIFF files. An existing file is replaced only once the new one
        is complete.

        Raises:
            ValueError: unknown format or extension.
            NotReadyError: no picture taken yet.
            FileError: the file could not be written.
        """
        name = os.fspath(path)
        if format is None:
            extension = os.path.splitext(name)[1].lower()
            if extension not in _EXTENSIONS:
                raise ValueError(
                    f"cannot tell the format from {name!r}: name it .bmp, .raw, .jpg, .png or "
                    f".tif, or give format= one of {', '.join(FILE_FORMATS)}"
                )
            format = _EXTENSIONS[extension]
        if format not in FILE_FORMATS:
            raise ValueError(f"format must be one of {', '.join(FILE_FORMATS)}, not {format!r}")
        code = FILE_FORMATS[format]
        handle = self._handle
        if _native.IS_WINDOWS:
            saved = self._lib.Quorix_SaveImageW(handle, name, code)
        else:
            saved = self._lib.Quorix_SaveImage(handle, os.fsencode(name), code)
        if not saved:
            error = self._error(f"save {name}")
            if error.errno == 0:  # the library refuses unwritable files without a number
                raise FileError(_native.ERR_FILE, "the file could not be written", f"save {name}")
            raise error

    def record(
        self,
        path: PathLike,
        seconds: float,
        progress: Optional[Callable[[float, float, int], None]] = None,
    ) -> Statistics:
        """Records an uncompressed 24-bit AVI clip of continuous capture for `seconds`.

        `progress(elapsed, seconds, frames)` is called about ten times a second. Ctrl-C, or an
        exception from `progress`, ends the clip early; the file is finished either way.
        Returns the statistics of the recording.

        Raises:
            ValueError: seconds not above 0 or beyond a day.
            FileError: the file could not be opened, or the disk filled.
            CameraLostError: the camera was lost during the recording.
        """
        if not 0 < seconds <= 24 * 3600:
            raise ValueError(f"seconds must lie above 0 and within a day, not {seconds!r}")
        name = os.fspath(path)
        handle = self._handle
        duration_ms = int(seconds * 1000)
        self._lib.Quorix_SetPreviewWindow(handle, None, 0, 0, 0, 0)
        if _native.IS_WINDOWS:
            started = self._lib.Quorix_RecordW(handle, name, duration_ms, 0)
        else:
            started = self._lib.Quorix_Record(handle, os.fsencode(name), duration_ms, 0)
        self._check(started, f"record {name}")
        start = time.monotonic()
        errno = 0
        try:
            # A lost camera or a full disk records its error; the clip ends with the frames
            # written so far.
            while (elapsed := time.monotonic() - start) < seconds and errno == 0:
                stats = self.statistics
                if progress is not None:
                    progress(elapsed, seconds, stats.frames_converted)
                if not stats.capturing:
                    break
                time.sleep(min(0.1, max(0.0, seconds - elapsed)))
                errno = self._take_error()
        finally:
            # Stopping capture finishes the file (index, frame count, measured rate).
            if self._h:
                self._lib.Quorix_StopPreview(self._h)
        stats = self.statistics
        if progress is not None:
            progress(min(time.monotonic() - start, seconds), seconds, stats.frames_converted)
        errno = errno or self._take_error()
        if errno:
            raise make_error(errno, f"record {name}")
        return stats

    def stream(
        self,
        count: Optional[int] = None,
        every_frame: bool = True,
        buffers: int = 6,
        timeout: Optional[float] = None,
        trigger: bool = False,
    ) -> FrameStream:
        """Starts capture and iterates over its frames, in arrival order.

        Args:
            count: frames to take, then the stream ends; None: until the loop ends.
            every_frame: True converts every frame in order (riding out short hold-ups);
                False always the newest (a live picture, passing over frames when behind).
            buffers: buffers the stream lends the library. A frame that finds none free (the
                application holds them all) is lost and counted in the next frame's
                lost_before.
            timeout: seconds to wait for each frame (QuorixTimeoutError); None: no limit.
            trigger: one frame per trigger pulse (trigger capture) instead of continuous
                capture.

        Each Frame's array is a view of a buffer that goes back to the library when the loop
        asks for the next frame (unless frame.hold() was called) or frame.release() is called:
        copy what you keep. The stream stops capture when it ends, fails or is closed (a
        `with cam.stream() as frames:` block, or dropping it after a break). Unplugging the
        camera raises CameraLostError, closing it ReleasedError. Ctrl-C ends the stream and
        leaves the camera usable.
        """
        return FrameStream(self, count, every_frame, buffers, timeout, trigger)
