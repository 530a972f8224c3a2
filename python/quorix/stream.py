"""Frames through the library's frame queue: buffers of numpy memory, filled in arrival order.

The stream owns a few buffers (numpy arrays) and lends each to the library; a filled one comes
back as a Frame whose array is a view of it (the library's one copy, no other). The buffer goes
back to the library when the frame is released, or when the loop asks for the next frame unless
the frame was held (Frame.hold()). Waits run in short slices, so Ctrl-C (KeyboardInterrupt) ends
a stream within a slice; ctypes releases the GIL during each wait.
"""

from __future__ import annotations

import ctypes
import threading
import time
import weakref
from typing import TYPE_CHECKING, Any, Iterator, Optional

import numpy as np
from numpy.typing import NDArray

from . import _native, images
from ._closing import Closing, ClosingOnCollection
from .errors import QuorixTimeoutError, ReleasedError, make_error

if TYPE_CHECKING:
    from .camera import Camera

# Longest single wait in the library: how soon Ctrl-C or a close is noticed.
WAIT_SLICE_MS = 50
# How long a stream whose camera is being closed on another thread waits for that close to end
# before it gives up its buffers for good (never freed, since the library may still hold them).
_RELEASE_GRACE_S = 30.0
_abandoned: list[NDArray[np.uint8]] = []


class Frame(Closing):
    """One frame of a stream.

    Attributes:
        array: the picture (see quorix.images for shapes and sample order), a view of the
            stream's buffer: copy what you keep past release().
        sequence: the camera's frame number; consecutive unless frames were lost between.
        timestamp: when its read completed, microseconds of the monotonic clock
            (time.monotonic_ns() // 1000 on Linux).
        lost_before: frames lost since the previous frame, the sum of the three reasons
            lost_no_buffer (no free buffer: the application held them all),
            lost_overwritten (overwritten before conversion) and lost_failed_read.
    """

    __slots__ = (
        "array",
        "sequence",
        "timestamp",
        "lost_before",
        "lost_no_buffer",
        "lost_overwritten",
        "lost_failed_read",
        "_stream",
        "_address",
        "_held",
        "_released",
    )

    def __init__(self, stream: "FrameStream", address: int, array: NDArray[Any],
                 record: _native.FrameRecord) -> None:
        self.array = array
        self.sequence: int = record.sequence
        self.timestamp: int = record.arrival_us
        self.lost_before: int = record.lost_before
        self.lost_no_buffer: int = record.lost_no_buffer
        self.lost_overwritten: int = record.lost_overwritten
        self.lost_failed_read: int = record.lost_failed_read
        # Weak, so that a frame kept after the loop does not keep capture running.
        self._stream = weakref.ref(stream)
        self._address = address
        self._held = False
        self._released = False

    def hold(self) -> "Frame":
        """Keeps the buffer from going back when the loop moves on, until release()."""
        self._held = True
        return self

    def release(self) -> None:
        """Gives the buffer back to the stream to be filled again. Idempotent."""
        if not self._released:
            self._released = True
            stream = self._stream()
            if stream is not None:
                stream._requeue(self._address)

    def close(self) -> None:
        """The same as :meth:`release`: leaving a ``with`` block gives the buffer back."""
        self.release()

    def __repr__(self) -> str:
        return (
            f"Frame(sequence={self.sequence}, timestamp={self.timestamp}, "
            f"lost_before={self.lost_before}, shape={self.array.shape}, dtype={self.array.dtype})"
        )


class FrameStream(ClosingOnCollection, Iterator[Frame]):
    """Iterator over a camera's frames; made by Camera.stream(). Closing it (or leaving a `with`
    block, or ending the loop) stops capture and takes every buffer back."""

    def __init__(
        self,
        camera: "Camera",
        count: Optional[int],
        every_frame: bool,
        buffers: int,
        timeout: Optional[float],
        trigger: bool,
    ) -> None:
        if count is not None and count < 0:
            raise ValueError(f"count must be None or at least 0, not {count!r}")
        if buffers < 1:
            raise ValueError(f"buffers must be at least 1, not {buffers!r}")
        if timeout is not None and timeout < 0:
            raise ValueError(f"timeout must be None or at least 0, not {timeout!r}")
        self._camera = camera
        self._lib = camera._lib
        self._count = count
        self._timeout = timeout
        self._yielded = 0
        self._lock = threading.Lock()
        self._closed = False
        self._started = False
        self._current: Optional[Frame] = None
        self._record = _native.FrameRecord()
        self._memory: dict[int, NDArray[np.uint8]] = {}

        handle = camera._handle
        lib = self._lib
        row_bytes = ctypes.c_int32(0)
        size = lib.QuorixExt_GetBufferSize(handle, 1, ctypes.byref(row_bytes))
        if size <= 0:
            raise camera._error("stream: buffer size")
        delivery = _native.DELIVER_EVERY_FRAME if every_frame else _native.DELIVER_NEWEST
        lib.QuorixExt_SetFrameDelivery(handle, delivery)
        self._ext_check(lib.QuorixExt_SetFrameQueue(handle, _native.QUEUE_TOP_DOWN), "frame queue")
        try:
            for _ in range(buffers):
                memory = np.empty(size, dtype=np.uint8)
                address = memory.ctypes.data
                self._memory[address] = memory
                self._ext_check(lib.QuorixExt_QueueBuffer(handle, address, size), "queue buffer")
            if trigger:
                started = lib.Quorix_Trigger(handle, None, None, 0, 1)
            else:
                started = lib.Quorix_StartPreview(handle)
            self._started = True
            camera._check(started, "start trigger capture" if trigger else "start capture")
        except BaseException:
            self.close()
            raise

    def _ext_check(self, status: int, operation: str) -> None:
        if status != _native.EXT_OK:
            raise make_error(status, f"stream: {operation}")

    def _requeue(self, address: int) -> None:
        with self._lock:
            if self._closed:
                return
            memory = self._memory[address]
            status = self._lib.QuorixExt_QueueBuffer(self._camera._h, address, memory.nbytes)
        # A buffer refused while capture ends simply stays with the stream.
        if status not in (_native.EXT_OK, _native.EXT_ERR_UNKNOWN_HANDLE):
            raise make_error(status, "stream: queue buffer")

    def __iter__(self) -> "FrameStream":
        return self

    def __next__(self) -> Frame:
        if self._closed:
            raise StopIteration
        current, self._current = self._current, None
        if current is not None and not current._held:
            current.release()
        if self._count is not None and self._yielded >= self._count:
            self.close()
            raise StopIteration
        try:
            frame = self._wait()
        except BaseException:
            # The end, Ctrl-C, a lost camera, a time-out: capture stops, the camera stays usable.
            self.close()
            raise
        self._yielded += 1
        self._current = frame
        return frame

    def _wait(self) -> Frame:
        record = self._record
        deadline = None if self._timeout is None else time.monotonic() + self._timeout
        wait = self._lib.QuorixExt_WaitFrame
        while True:
            record.size = ctypes.sizeof(record)
            record.buffer = None  # not written by every failure
            slice_ms = WAIT_SLICE_MS
            if deadline is not None:
                slice_ms = max(0, min(slice_ms, int((deadline - time.monotonic()) * 1000)))
            status = wait(self._camera._h, slice_ms, ctypes.byref(record))
            if status == _native.EXT_OK:
                address = int(record.buffer or 0)
                array = images.view(
                    self._memory[address],
                    record.width,
                    record.height,
                    record.bits_per_pixel,
                    record.row_bytes,
                )
                return Frame(self, address, array, record)
            if status == _native.EXT_ERR_TIMEOUT:
                if deadline is not None and time.monotonic() >= deadline:
                    raise QuorixTimeoutError(
                        status, f"no frame within {self._timeout} s", "stream"
                    )
                continue
            if record.buffer and status != _native.EXT_ERR_UNKNOWN_HANDLE:
                # A buffer handed back without an image as capture ends; the end follows.
                continue
            self._end(status)

    def _end(self, status: int) -> None:
        if self._camera._h == 0 or status == _native.EXT_ERR_UNKNOWN_HANDLE:
            raise ReleasedError(
                _native.EXT_ERR_RELEASED, "the camera was closed during the stream", "stream"
            )
        if status == _native.EXT_ERR_STOPPED:
            raise StopIteration
        raise make_error(status, "stream")

    def close(self) -> None:
        """Stops capture and takes every buffer back. Idempotent."""
        with self._lock:
            if self._closed:
                return
            self._closed = True
        self._current = None
        camera = self._camera
        handle = camera._h
        lib = self._lib
        flushed = False
        handle_dead = handle == 0
        if handle:
            if self._started:
                lib.Quorix_StopPreview(handle)
            status = lib.QuorixExt_FlushFrameQueue(handle)
            if status == _native.EXT_ERR_BUSY:  # restarted meanwhile by another thread
                lib.Quorix_StopPreview(handle)
                status = lib.QuorixExt_FlushFrameQueue(handle)
            flushed = status == _native.EXT_OK
            handle_dead = status == _native.EXT_ERR_UNKNOWN_HANDLE
            lib.QuorixExt_SetFrameQueue(handle, _native.QUEUE_OFF)
        # A camera closed on another thread writes into no buffer once its release returned;
        # until then, and whenever the library may still hold them, the buffers are never freed.
        if not flushed and not (handle_dead and camera._released.wait(_RELEASE_GRACE_S)):
            _abandoned.extend(self._memory.values())




