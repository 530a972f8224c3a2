"""The exceptions the package raises: one class per error number of the library."""

from __future__ import annotations

from typing import Optional

from . import _native


class QuorixError(Exception):
    """A failure the camera library reported.

    Attributes:
        errno: the library's error number (QUORIX_ERR_... of QuorixSdk.h, or a frame queue
            status QUORIX_EXT_ERR_... of QuorixExt.h); 0 when the library recorded none.
        text: the library's text for that number (QuorixExt_ErrorText).
        operation: what the package was doing ("snapshot", "set gain", ...).
    """

    errno: int
    text: str
    operation: str

    def __init__(self, errno: int, text: str, operation: str = "") -> None:
        prefix = f"{operation}: " if operation else ""
        super().__init__(f"{prefix}{text} (error {errno})")
        # After the base class, which for TimeoutError (an OSError) would reset errno.
        self.errno = errno
        self.text = text
        self.operation = operation


class NotReadyError(QuorixError):
    """Error 1: no device, or not allowed in the current capture mode (e.g. a snapshot while
    streaming)."""


class NotPresentError(QuorixError):
    """Error 2: the camera is not present or is in use by another process."""


class ThreadError(QuorixError):
    """Error 3: a thread or event could not be created."""


class WindowError(QuorixError):
    """Error 4: a window or a stored capture window record is not available."""


class QuorixMemoryError(QuorixError):
    """Error 5 and frame queue status 109: out of memory, or a buffer too small."""


class DeviceRequestError(QuorixError):
    """Error 6: a request to the camera failed."""


class CaptureWindowError(QuorixError, ValueError):
    """Error 7: the capture window is not valid."""


class TransferError(QuorixError):
    """Error 8: a frame transfer failed."""


class InvalidArgumentError(QuorixError, ValueError):
    """Error 9 and frame queue status 101: an argument the library refused."""


class NotSupportedError(QuorixError):
    """Error 11: not supported by this camera or build."""


class FileError(QuorixError):
    """Error 12: a file name or file could not be used or written."""


class CameraLostError(QuorixError):
    """Error 13 and frame queue status 107: capture ended by itself (the camera was unplugged or
    its frames could no longer be read)."""


class ClosedError(QuorixError):
    """Frame queue status 100, and any call on a camera after close(): the handle names no
    camera."""


class QueueBufferError(QuorixError):
    """Frame queue statuses 102 and 103: a buffer too small for the capture or already queued."""


class QuorixTimeoutError(QuorixError, TimeoutError):
    """Frame queue status 104: no frame within the time-out (capture goes on)."""


class StoppedError(QuorixError):
    """Frame queue status 105: capture was stopped."""


class ReleasedError(QuorixError):
    """Frame queue status 106: the camera was closed (released) while the call waited."""


class BusyError(QuorixError):
    """Frame queue status 108: not while capture runs."""


_BY_NUMBER: dict[int, type[QuorixError]] = {
    1: NotReadyError,
    2: NotPresentError,
    3: ThreadError,
    4: WindowError,
    5: QuorixMemoryError,
    6: DeviceRequestError,
    7: CaptureWindowError,
    8: TransferError,
    9: InvalidArgumentError,
    11: NotSupportedError,
    12: FileError,
    13: CameraLostError,
    100: ClosedError,
    101: InvalidArgumentError,
    102: QueueBufferError,
    103: QueueBufferError,
    104: QuorixTimeoutError,
    105: StoppedError,
    106: ReleasedError,
    107: CameraLostError,
    108: BusyError,
    109: QuorixMemoryError,
}


def error_class(errno: int) -> type[QuorixError]:
    """The exception class for a library error number (QuorixError for numbers it lacks)."""
    return _BY_NUMBER.get(errno, QuorixError)


def make_error(errno: int, operation: str = "", text: Optional[str] = None) -> QuorixError:
    """The exception for an error number, carrying the library's text unless one is given."""
    return error_class(errno)(errno, text if text is not None else _native.error_text(errno),
                              operation)
