"""Where the library posts a camera's error messages.

On Linux a message queue of the library's own (QuorixLinux_CreateWindow), drained after failures
so that it never grows; on Windows no window (the library then posts to the calling thread's
queue, which Windows bounds).
"""

from __future__ import annotations

import ctypes
from typing import Optional

from . import _native
from ._closing import Closing


class MessageWindow(Closing):
    def __init__(self) -> None:
        lib = _native.lib()
        self.handle: Optional[int] = None if _native.IS_WINDOWS else lib.QuorixLinux_CreateWindow()

    def drain(self) -> None:
        """Drops the messages waiting in the queue."""
        if self.handle is None:
            return
        message = _native.Message()
        get = _native.lib().QuorixLinux_GetMessage
        while get(self.handle, ctypes.byref(message), 0):
            pass

    def close(self) -> None:
        if self.handle is not None:
            _native.lib().QuorixLinux_DestroyWindow(self.handle)
            self.handle = None


