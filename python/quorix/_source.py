"""Where cameras come from: the driver, or emulated cameras when no driver is present.

The same default as the `quorix` command-line tool: when the library finds no camera and no
emulation was asked for (QUORIX_EMULATION unset; always so on Linux, which has no driver), one
emulated camera stands in, and stderr says so once per process.
"""

from __future__ import annotations

import ctypes
import sys
import threading

from . import _native
from .window import MessageWindow

_lock = threading.Lock()
_decided = False


def names_of(handle: int) -> list[str]:
    """The names of the cameras present (Quorix_EnumDevice), in device-number order."""
    entries = ctypes.create_string_buffer(_native.MAX_CAMERAS * _native.ENUM_ENTRY_BYTES)
    count = _native.lib().Quorix_EnumDevice(handle, entries)
    names = []
    for index in range(max(0, min(count, _native.MAX_CAMERAS))):
        raw = entries.raw[index * _native.ENUM_ENTRY_BYTES : (index + 1) * _native.ENUM_ENTRY_BYTES]
        names.append(raw.split(b"\0", 1)[0].decode("ascii", "replace"))
    return names


def ensure() -> None:
    """Chooses the camera source once per process, before the first camera is opened."""
    global _decided
    with _lock:
        if _decided:
            return
        lib = _native.lib()
        with MessageWindow() as window:
            # Emulation asked for by QUORIX_EMULATION is read at the library's first device
            # access, so probe with a handle before asking whether it is on.
            handle = lib.Quorix_Initialize(window.handle)
            try:
                none_found = lib.QuorixEmu_IsEnabled() == 0 and not names_of(handle)
            finally:
                if handle:
                    lib.Quorix_Release(handle)
        if none_found:
            print("quorix: no camera driver found, using one emulated camera", file=sys.stderr)
            lib.QuorixEmu_Configure(1)
        _decided = True


def cameras() -> list[str]:
    """The names of the cameras present ("QuorixM41RZ-PLD_01", ...); index i opens with
    Camera(i). On the same default as the `quorix` tool: one emulated camera when no camera
    driver is present (said once on stderr)."""
    ensure()
    lib = _native.lib()
    with MessageWindow() as window:
        handle = lib.Quorix_Initialize(window.handle)
        if handle == 0:
            return []
        try:
            return names_of(handle)
        finally:
            lib.Quorix_Release(handle)
