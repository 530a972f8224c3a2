"""Loads the camera library and declares the C functions the package calls (ctypes).

ctypes releases the GIL during every foreign call, so a thread blocked in the library (a frame
wait, a snapshot) never holds up the other Python threads.
"""

from __future__ import annotations

import ctypes
import os
import sys
import threading
from ctypes import POINTER, c_char_p, c_double, c_int32, c_int64, c_uint32, c_void_p
from pathlib import Path
from typing import Any, Optional

_NAME = "QuorixSdk_M41RZ_PLD"
IS_WINDOWS = sys.platform == "win32"

# Error numbers of QuorixSdk.h and statuses of QuorixExt.h that the package acts on.
ERR_NOT_READY = 1
ERR_NOT_PRESENT = 2
ERR_INVALID_ARGUMENT = 9
ERR_FILE = 12
ERR_TRANSFER_STOPPED = 13
EXT_OK = 0
EXT_ERR_UNKNOWN_HANDLE = 100
EXT_ERR_TIMEOUT = 104
EXT_ERR_STOPPED = 105
EXT_ERR_RELEASED = 106
EXT_ERR_CAMERA_LOST = 107
EXT_ERR_BUSY = 108
DELIVER_NEWEST = 0
DELIVER_EVERY_FRAME = 1
QUEUE_OFF = 0
QUEUE_TOP_DOWN = 1
MSG_ERROR = 0x8003

MAX_CAMERAS = 32
ENUM_ENTRY_BYTES = 256


class CameraInfo(ctypes.Structure):
    _fields_ = [
        ("size", c_uint32),
        ("width", c_int32),
        ("height", c_int32),
        ("gain_min", c_int32),
        ("gain_max", c_int32),
        ("reserved0", c_int32),
        ("reserved1", c_int32),
        ("exposure_min", c_int32),
        ("exposure_max", c_int32),
    ]


class StreamStatistics(ctypes.Structure):
    _fields_ = [
        ("size", c_uint32),
        ("capturing", c_uint32),
        ("frames_delivered", ctypes.c_uint64),
        ("frames_converted", ctypes.c_uint64),
        ("frames_skipped", ctypes.c_uint64),
        ("failed_reads", ctypes.c_uint64),
        ("short_reads", ctypes.c_uint64),
        ("last_sequence", ctypes.c_uint64),
        ("last_arrival_us", ctypes.c_uint64),
        ("frame_rate_tenths", c_int32),
        ("reserved", c_int32),
        ("frames_queued", ctypes.c_uint64),
        ("lost_no_buffer", ctypes.c_uint64),
        ("lost_overwritten", ctypes.c_uint64),
        ("lost_failed_read", ctypes.c_uint64),
    ]


class FrameRecord(ctypes.Structure):
    _fields_ = [
        ("size", c_uint32),
        ("status", c_int32),
        ("buffer", c_void_p),
        ("buffer_size", c_int64),
        ("sequence", ctypes.c_uint64),
        ("arrival_us", ctypes.c_uint64),
        ("width", c_int32),
        ("height", c_int32),
        ("bits_per_pixel", c_int32),
        ("row_bytes", c_int32),
        ("color_mode", c_int32),
        ("row_order", c_int32),
        ("lost_before", c_uint32),
        ("lost_no_buffer", c_uint32),
        ("lost_overwritten", c_uint32),
        ("lost_failed_read", c_uint32),
    ]


class Message(ctypes.Structure):
    _fields_ = [
        ("window", c_void_p),
        ("message", c_uint32),
        ("wparam", ctypes.c_size_t),
        ("lparam", ctypes.c_ssize_t),
    ]


class EmuScene(ctypes.Structure):
    _fields_ = [
        ("line_width", c_uint32),
        ("cast_red_permille", c_uint32),
        ("cast_blue_permille", c_uint32),
        ("noise_amplitude", c_uint32),
        ("noise_seed", c_uint32),
    ]


_i32p = POINTER(c_int32)
_H = c_int32  # QuorixHandle

# name: (result, argument types). Every function the package calls, in one table.
_PROTOTYPES: dict[str, tuple[Any, list[Any]]] = {
    "Quorix_Initialize": (_H, [c_void_p]),
    "Quorix_Release": (c_int32, [_H]),
    "Quorix_GetLastError": (c_int32, [_H]),
    "Quorix_GetDllVersion": (c_int32, []),
    "Quorix_SetDeviceNumber": (c_int32, [_H, c_int32]),
    "Quorix_EnumDevice": (c_int32, [_H, c_char_p]),
    "Quorix_GetCameraInfo": (c_int32, [_H, POINTER(CameraInfo)]),
    "Quorix_SetColorMode": (c_int32, [_H, c_int32]),
    "Quorix_GetColorMode": (c_int32, [_H]),
    "Quorix_SetWaitTime": (c_int32, [_H, c_int32]),
    "Quorix_GetWaitTime": (c_int32, [_H]),
    "Quorix_SetHalfClock": (c_int32, [_H, c_int32]),
    "Quorix_GetHalfClock": (c_int32, [_H, _i32p]),
    "Quorix_SetMirrorH": (c_int32, [_H, c_int32]),
    "Quorix_GetMirrorH": (c_int32, [_H]),
    "Quorix_SetMirrorV": (c_int32, [_H, c_int32]),
    "Quorix_GetMirrorV": (c_int32, [_H]),
    "Quorix_SetAutoIris": (c_int32, [_H, c_int32]),
    "Quorix_GetAutoIris": (c_int32, [_H, _i32p]),
    "Quorix_SnapShot": (c_int32, [_H, c_void_p, c_int32, c_int32]),
    "Quorix_GetImage": (c_int32, [_H, c_void_p, c_int32, c_int32]),
    "Quorix_StartPreview": (c_int32, [_H]),
    "Quorix_StopPreview": (c_int32, [_H]),
    "Quorix_Trigger": (c_int32, [_H, c_void_p, c_void_p, c_int32, c_int32]),
    "Quorix_GetRealExposureTime": (c_int32, [_H, _i32p]),
    "Quorix_SetRealExposureTime": (c_int32, [_H, c_int32]),
    "Quorix_SetPreviewWindow": (
        c_int32,
        [_H, c_void_p, c_int32, c_int32, c_int32, c_int32],
    ),
    "Quorix_GetFilterValue": (c_int32, [_H, c_int32, _i32p]),
    "Quorix_SetFilterValue": (c_int32, [_H, c_int32, c_int32]),
    "Quorix_SetCaptureWindowEx": (c_int32, [_H] + [c_int32] * 6),
    "Quorix_GetCaptureWindowEx": (c_int32, [_H] + [_i32p] * 6),
    "Quorix_Width": (c_int32, [_H]),
    "Quorix_Height": (c_int32, [_H]),
    "Quorix_SaveImage": (c_int32, [_H, c_char_p, c_int32]),
    "Quorix_Record": (c_int32, [_H, c_char_p, c_int32, c_int32]),
    "QuorixExt_GetStreamStatistics": (c_int32, [_H, POINTER(StreamStatistics)]),
    "QuorixExt_SetFrameDelivery": (c_int32, [_H, c_int32]),
    "QuorixExt_ErrorText": (c_char_p, [c_int32]),
    "QuorixExt_GetBufferSize": (c_int64, [_H, c_int32, _i32p]),
    "QuorixEmu_Configure": (c_int32, [c_int32]),
    "QuorixEmu_IsEnabled": (c_int32, []),
    "QuorixEmu_Plug": (c_int32, [c_int32, c_int32]),
    "QuorixEmu_SetSpeed": (c_int32, [c_double]),
    "QuorixEmu_Trigger": (c_int32, [c_int32]),
    "QuorixEmu_AllowFrames": (c_int32, [c_int32, c_int32]),
    "QuorixEmu_InjectFault": (c_int32, [c_int32, c_int32, c_int32]),
    "QuorixEmu_SetScene": (c_int32, [c_int32, POINTER(EmuScene)]),
    "QuorixEmu_GetCounter": (c_int64, [c_int32, c_int32]),
}

# The frame queue: looked up when first used, so that a library without it still serves the rest.
_OPTIONAL_PROTOTYPES: dict[str, tuple[Any, list[Any]]] = {
    "QuorixExt_SetFrameQueue": (c_int32, [_H, c_int32]),
    "QuorixExt_QueueBuffer": (c_int32, [_H, c_void_p, c_int64]),
    "QuorixExt_WaitFrame": (c_int32, [_H, c_int32, POINTER(FrameRecord)]),
    "QuorixExt_FlushFrameQueue": (c_int32, [_H]),
}

_WINDOWS_PROTOTYPES: dict[str, tuple[Any, list[Any]]] = {
    "Quorix_SaveImageW": (c_int32, [_H, ctypes.c_wchar_p, c_int32]),
    "Quorix_RecordW": (c_int32, [_H, ctypes.c_wchar_p, c_int32, c_int32]),
}

_LINUX_PROTOTYPES: dict[str, tuple[Any, list[Any]]] = {
    "QuorixLinux_CreateWindow": (c_void_p, []),
    "QuorixLinux_DestroyWindow": (None, [c_void_p]),
    "QuorixLinux_GetMessage": (c_int32, [c_void_p, POINTER(Message), c_int32]),
}


class LibraryNotFoundError(OSError):
    """The camera library could not be loaded; the text says where it was looked for."""


def _candidates() -> list[str]:
    """Where the library is looked for, in order."""
    found = []
    explicit = os.environ.get("QUORIX_LIBRARY")
    if explicit:
        found.append(explicit)
    bundled = Path(__file__).resolve().parent / "_lib"
    file_name = f"{_NAME}.dll" if IS_WINDOWS else f"lib{_NAME}.so"
    if (bundled / file_name).is_file():
        found.append(str(bundled / file_name))
    # The system's loader: PATH on Windows; LD_LIBRARY_PATH and the installed library on Linux.
    found += [f"{_NAME}.dll"] if IS_WINDOWS else [f"lib{_NAME}.so.1", f"lib{_NAME}.so"]
    return found


def _load() -> ctypes.CDLL:
    errors = []
    for candidate in _candidates():
        try:
            if IS_WINDOWS and os.path.isabs(candidate):
                # The folder's other DLLs, if any, are found beside it.
                getattr(os, "add_dll_directory")(os.path.dirname(candidate))
            return ctypes.CDLL(candidate)
        except OSError as error:
            errors.append(f"  {candidate}: {error}")
    raise LibraryNotFoundError(
        "the Quorix camera library could not be loaded; set QUORIX_LIBRARY to its path, or "
        "reinstall the package after building it (see the README). Tried:\n" + "\n".join(errors)
    )


class Library:
    """The loaded library with its functions declared; missing optional ones fail on use."""

    def __init__(self, cdll: ctypes.CDLL) -> None:
        self.cdll = cdll
        self.path = getattr(cdll, "_name", "")
        table = dict(_PROTOTYPES)
        table.update(_WINDOWS_PROTOTYPES if IS_WINDOWS else _LINUX_PROTOTYPES)
        for name, (result, arguments) in table.items():
            setattr(self, name, self._declare(name, result, arguments))

    def _declare(self, name: str, result: Any, arguments: list[Any]) -> Any:
        function = getattr(self.cdll, name)
        function.restype = result
        function.argtypes = arguments
        return function

    def has(self, name: str) -> bool:
        return hasattr(self.cdll, name)

    def __getattr__(self, name: str) -> Any:
        # Reached only for names not declared in __init__: the optional frame-queue functions.
        if name in _OPTIONAL_PROTOTYPES:
            if not self.has(name):
                raise NotImplementedError(
                    f"this build of the camera library ({self.path}) has no frame queue: "
                    f"{name} is missing; streaming needs a newer library"
                )
            result, arguments = _OPTIONAL_PROTOTYPES[name]
            function = self._declare(name, result, arguments)
            setattr(self, name, function)
            return function
        raise AttributeError(name)


_library: Optional[Library] = None
_lock = threading.Lock()


def lib() -> Library:
    """The library, loaded on first use."""
    global _library
    with _lock:
        if _library is None:
            _library = Library(_load())
        return _library


def error_text(number: int) -> str:
    text: Optional[bytes] = lib().QuorixExt_ErrorText(number)
    return text.decode("utf-8", "replace") if text else "unknown error"

