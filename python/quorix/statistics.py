"""Counters of a camera's capture (QuorixExt_GetStreamStatistics)."""

from __future__ import annotations

import ctypes
from dataclasses import dataclass

from . import _native


@dataclass(frozen=True)
class Statistics:
    """Counters of the current or last continuous or trigger capture, reset when one starts.

    Every frame the camera sent, up to the newest taken, was either converted or lost for one
    reason: frames_delivered = frames_converted + lost_overwritten + lost_failed_read; while a
    stream runs, frames_converted = frames_queued + lost_no_buffer. Read during capture the
    fields may mix two neighbouring frames.
    """

    capturing: bool
    """True while continuous or trigger capture runs."""
    frames_delivered: int
    """Whole frames the camera delivered."""
    frames_converted: int
    """Frames converted and handed to the application."""
    frames_skipped: int
    """Frames passed over for a newer one (the same as lost_overwritten)."""
    failed_reads: int
    """Frame reads that failed or frames that could not be taken."""
    short_reads: int
    """Frame reads that delivered less than a whole frame."""
    last_sequence: int
    """Sequence number of the last converted frame, from 1."""
    last_arrival_us: int
    """When it arrived: monotonic clock, microseconds."""
    frame_rate: float
    """Frames per second, as the library measures them."""
    frames_queued: int
    """Frames handed over through the frame queue (stream())."""
    lost_no_buffer: int
    """Converted frames lost because the stream had no free buffer (a slow consumer)."""
    lost_overwritten: int
    """Frames overwritten or passed over before they were converted."""
    lost_failed_read: int
    """Frames lost to a failed or short read."""

    @property
    def lost(self) -> int:
        """All frames lost, for any reason."""
        return self.lost_no_buffer + self.lost_overwritten + self.lost_failed_read


def read(lib: _native.Library, handle: int) -> "Statistics | None":
    """The statistics of a camera, None for an unknown handle."""
    record = _native.StreamStatistics()
    record.size = ctypes.sizeof(record)
    if not lib.QuorixExt_GetStreamStatistics(handle, ctypes.byref(record)):
        return None
    return Statistics(
        capturing=bool(record.capturing),
        frames_delivered=record.frames_delivered,
        frames_converted=record.frames_converted,
        frames_skipped=record.frames_skipped,
        failed_reads=record.failed_reads,
        short_reads=record.short_reads,
        last_sequence=record.last_sequence,
        last_arrival_us=record.last_arrival_us,
        frame_rate=record.frame_rate_tenths / 10.0,
        frames_queued=record.frames_queued,
        lost_no_buffer=record.lost_no_buffer,
        lost_overwritten=record.lost_overwritten,
        lost_failed_read=record.lost_failed_read,
    )
