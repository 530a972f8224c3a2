"""The Quorix M41 USB colour camera from Python, with numpy pictures.

>>> import quorix
>>> quorix.cameras()
['QuorixM41RZ-PLD_01']
>>> with quorix.Camera(0) as cam:
...     cam.color_mode = 24
...     picture = cam.snap()          # (1024, 1360, 3) uint8, blue-green-red
...     for frame in cam.stream(count=10):
...         print(frame.sequence, frame.array.mean())

A thin layer over the camera library's C interface (ctypes): the same library file serves C
programs and Python. With no camera driver present (always on Linux) one emulated camera stands
in, as for the `quorix` tool, and stderr says so once; QUORIX_EMULATION=N asks for N.
"""

from __future__ import annotations

from ._native import LibraryNotFoundError
from ._source import cameras
from .camera import FILE_FORMATS, OPENCV_BAYER_CODES, Camera
from .errors import (
    BusyError,
    CameraLostError,
    CaptureWindowError,
    ClosedError,
    DeviceRequestError,
    FileError,
    InvalidArgumentError,
    NotPresentError,
    NotReadyError,
    NotSupportedError,
    QueueBufferError,
    QuorixError,
    QuorixMemoryError,
    QuorixTimeoutError,
    ReleasedError,
    StoppedError,
    ThreadError,
    TransferError,
    WindowError,
    error_class,
)
from .images import rgb
from .settings import Window
from .statistics import Statistics
from .stream import Frame, FrameStream


def library_version() -> str:
    """The camera library's version, "major.minor.patch"."""
    from ._native import lib

    number = lib().Quorix_GetDllVersion() & 0xFFFFFFFF
    return f"{number >> 24}.{(number >> 16) & 0xFF}.{number & 0xFFFF}"


__version__ = "1.0.0"
__all__ = [
    "BusyError",
    "Camera",
    "CameraLostError",
    "CaptureWindowError",
    "ClosedError",
    "DeviceRequestError",
    "FILE_FORMATS",
    "FileError",
    "Frame",
    "FrameStream",
    "InvalidArgumentError",
    "LibraryNotFoundError",
    "NotPresentError",
    "OPENCV_BAYER_CODES",
    "NotReadyError",
    "NotSupportedError",
    "QueueBufferError",
    "QuorixError",
    "QuorixMemoryError",
    "QuorixTimeoutError",
    "ReleasedError",
    "Statistics",
    "StoppedError",
    "ThreadError",
    "TransferError",
    "Window",
    "WindowError",
    "cameras",
    "error_class",
    "library_version",
    "rgb",
]
