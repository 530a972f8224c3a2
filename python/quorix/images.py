"""numpy views of the library's pixel memory.

Layout by colour mode (bits per pixel), one row after the other, the top of the picture first,
each row padded to a multiple of 4 bytes:

====  ==========  ======  ======================================================
bits  shape       dtype   samples
====  ==========  ======  ======================================================
8     (h, w)      uint8   the Bayer mosaic as read (or gray, by gray_mode)
16    (h, w)      uint16  the mosaic with 10-bit values 0..1023
24    (h, w, 3)   uint8   blue, green, red
32    (h, w, 4)   uint8   blue, green, red, a fourth byte the library never writes
48    (h, w, 3)   uint16  blue, green, red, each 10-bit 0..1023
64    (h, w, 4)   uint16  blue, green, red, a fourth word never written (0)
====  ==========  ======  ======================================================

16-bit samples are the sensor's 10 bits as they are, not scaled: multiply by 64 for the full
16-bit range (as the library's PNG and TIFF files store them), or divide by 4 for 8 bits.
Blue-green-red is OpenCV's order; `rgb()` turns it round.
"""

from __future__ import annotations

from typing import Any

import numpy as np
from numpy.typing import NDArray

# bits per pixel -> (samples per pixel, sample type)
_LAYOUTS = {
    8: (1, np.uint8),
    16: (1, np.uint16),
    24: (3, np.uint8),
    32: (4, np.uint8),
    48: (3, np.uint16),
    64: (4, np.uint16),
}


def view(
    memory: NDArray[np.uint8], width: int, height: int, bits: int, row_bytes: int
) -> NDArray[Any]:
    """An array over `memory` (uint8, at least height x row_bytes) without copying."""
    samples, sample_type = _LAYOUTS[bits]
    dtype = np.dtype(sample_type).newbyteorder("<")
    pixel_bytes = samples * dtype.itemsize
    if samples == 1:
        shape: tuple[int, ...] = (height, width)
        strides: tuple[int, ...] = (row_bytes, pixel_bytes)
    else:
        shape = (height, width, samples)
        strides = (row_bytes, pixel_bytes, dtype.itemsize)
    return np.ndarray(shape, dtype, buffer=memory, offset=0, strides=strides)


def rgb(array: NDArray[Any]) -> NDArray[Any]:
    """A copy of a colour picture in red-green-blue order, three samples per pixel (the unused
    fourth sample of 32- and 64-bit pictures dropped). Gray pictures come back unchanged."""
    if array.ndim != 3:
        return array
    return np.ascontiguousarray(array[:, :, 2::-1])
