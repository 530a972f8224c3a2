import ctypes

import numpy as np
import pytest

import quorix
from conftest import SMALL

# bits per pixel -> (samples per pixel, dtype, largest sample)
LAYOUTS = {
    8: (1, np.uint8, 255),
    16: (1, np.uint16, 1023),
    24: (3, np.uint8, 255),
    32: (4, np.uint8, 255),
    48: (3, np.uint16, 1023),
    64: (4, np.uint16, 1023),
}


def library_image(cam):
    """The last picture's bytes as the C API copies them (Quorix_GetImage, top row first)."""
    lib = quorix._native.lib()
    row_bytes = ctypes.c_int32(0)
    size = lib.QuorixExt_GetBufferSize(cam._handle, 1, ctypes.byref(row_bytes))
    memory = (ctypes.c_uint8 * size)()
    assert lib.Quorix_GetImage(cam._handle, memory, size, 1) == 1
    return bytes(memory), row_bytes.value


@pytest.mark.parametrize("bits", sorted(LAYOUTS))
@pytest.mark.parametrize("window", [None, quorix.Window(3, 5, 333, 101)], ids=["full", "odd"])
def test_snap_equals_the_c_api_bytes(cam, bits, window):
    if window is not None:
        cam.window = window
    cam.color_mode = bits
    picture = cam.snap()
    samples, dtype, largest = LAYOUTS[bits]
    w = cam.window
    assert picture.shape == ((w.height, w.width) if samples == 1 else (w.height, w.width, samples))
    assert picture.dtype == dtype
    raw, row_bytes = library_image(cam)
    pixel_bytes = samples * np.dtype(dtype).itemsize
    rows = np.frombuffer(raw, np.uint8).reshape(w.height, row_bytes)[:, : w.width * pixel_bytes]
    assert rows.tobytes() == np.ascontiguousarray(picture).tobytes()
    used = picture if samples != 4 else picture[:, :, :3]
    assert used.max() <= largest and used.max() > 0


def test_first_row_is_the_top_of_the_picture(cam):
    # The emulated camera writes each frame's sequence number into pixels 0-3 of the first
    # row it sends; the 8-bit mosaic shows them as they came.
    cam.color_mode = 8
    sequences = [int.from_bytes(cam.snap()[0, :4].tobytes(), "little") for _ in range(3)]
    assert sequences[0] >= 1 and sequences == sorted(set(sequences))


@pytest.mark.parametrize("bits", [24, 32, 48, 64])
def test_rgb_turns_the_samples_round(cam, bits):
    cam.window = SMALL
    cam.color_mode = bits
    bgr = cam.snap()
    lib = quorix._native.lib()
    assert lib.Quorix_SnapShot(cam._handle, None, 0, 1) == 1  # a newer frame
    rgb = quorix.rgb(bgr)
    assert rgb.shape == bgr.shape[:2] + (3,) and rgb.flags.c_contiguous
    assert np.array_equal(rgb[..., 0], bgr[..., 2]) and np.array_equal(rgb[..., 2], bgr[..., 0])
    assert cam.snap(rgb=True).shape == rgb.shape


PATTERNS = ("BGGR", "GBRG", "GRBG", "RGGB")


def site_error(mosaic, colour, pattern):
    """How far the mosaic's red and blue sites, read as `pattern`, lie from the library's own
    demosaiced red and blue there."""
    error = 0.0
    for index, letter in enumerate(pattern):
        if letter in "RB":
            row, column = divmod(index, 2)
            sites = mosaic[row::2, column::2].astype(float)
            channel = colour[row::2, column::2, 2 if letter == "R" else 0]
            error += np.abs(sites - channel).mean()
    return error


@pytest.mark.parametrize(
    "window, mirror_h, mirror_v",
    [
        (quorix.Window(400, 300, 320, 240), False, False),
        (quorix.Window(400, 300, 320, 240), True, False),
        (quorix.Window(400, 300, 320, 240), False, True),
        (quorix.Window(400, 300, 320, 240), True, True),
    ],
)
def test_bayer_pattern_names_the_mosaic_layout(cam, window, mirror_h, mirror_v):
    cam.window, cam.mirror_h, cam.mirror_v = window, mirror_h, mirror_v
    cam.color_mode = 8
    mosaic = cam.snap()
    cam.color_mode = 24
    colour = cam.snap()
    errors = {p: site_error(mosaic, colour, p) for p in PATTERNS}
    assert min(errors, key=errors.get) == cam.bayer_pattern, errors


@pytest.mark.parametrize("mirror_h, mirror_v", [(False, False), (True, False), (False, True),
                                                (True, True)])
def test_opencv_bayer_code_demosaics_like_the_library(cam, mirror_h, mirror_v):
    cv2 = pytest.importorskip("cv2")  # OpenCV for Python is optional (python3-opencv)
    cam.window, cam.mirror_h, cam.mirror_v = quorix.Window(400, 300, 320, 240), mirror_h, mirror_v
    cam.color_mode = 8
    mosaic = cam.snap()
    cam.color_mode = 24
    colour = cam.snap()[100:140].astype(int)  # the colour patches, away from the moving square
    errors = {}
    for pattern, name in quorix.OPENCV_BAYER_CODES.items():
        converted = cv2.cvtColor(mosaic, getattr(cv2, name))[100:140].astype(int)
        errors[pattern] = np.abs(converted - colour).mean()
    assert min(errors, key=errors.get) == cam.bayer_pattern, errors
