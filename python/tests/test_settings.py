import pytest

import quorix
from quorix import emu

# name, a value it takes, values it refuses (out of range), words of the range in the message
RANGES = [
    ("gain", 700, [-1, 1024], "between 0 and 1023"),
    ("exposure_lines", 500, [2, 1071], "between 3 and 1070"),
    ("auto_exposure", 2, [-1, 3], "between 0 and 2"),
    ("clock", 2, [-1, 3], "2 (high, 40 MHz)"),
    ("color_mode", 48, [0, 12, 128], "8, 16, 24, 32, 48 or 64"),
    ("wait_time", 0, [-1], "between 0 and"),
    ("gamma", 150, [-1, 201], "between 0 and 200"),
    ("hue", -360, [-361, 361], "between -360 and 360"),
    ("saturation", 255, [-256, 256], "between -255 and 255"),
    ("contrast", -127, [-128, 128], "between -127 and 127"),
    ("sharpness", 30, [-1, 31], "between 0 and 30"),
    ("brightness", -255, [-256, 256], "between -255 and 255"),
    ("bayer_mode", 1, [-1, 4], "between 0 and 3"),
    ("gray_mode", 2, [-1, 3], "between 0 and 2"),
    ("white_balance", (50, 400, 0), [(401, 100, 100), (100, -1, 100), (1, 2)], "0 and 400"),
    ("white_balance_auto", True, [2, -1], "True or False"),
    ("mirror_h", True, [2], "True or False"),
    ("mirror_v", True, [-1], "True or False"),
    ("window", quorix.Window(8, 6, 640, 480), [(0, 0, 1361, 10), (-1, 0, 10, 10),
                                               (1000, 0, 361, 10), (0, 0, 0, 10)], "1360 x 1024"),
]


@pytest.mark.parametrize("name, good, bad, words", RANGES, ids=[r[0] for r in RANGES])
def test_setting_takes_its_range_and_refuses_the_rest(cam, name, good, bad, words):
    setattr(cam, name, good)
    assert getattr(cam, name) == good
    assert type(getattr(cam, name)) is type(good)
    for value in bad:
        with pytest.raises(ValueError, match=words.replace("(", r"\(").replace(")", r"\)")):
            setattr(cam, name, value)
        assert getattr(cam, name) == good, f"{name} changed by the refused {value!r}"


def test_wrong_types_raise_type_error(cam):
    for name, value in [("gain", 1.5), ("gain", "512"), ("window", 5), ("color_mode", None)]:
        with pytest.raises(TypeError):
            setattr(cam, name, value)


def test_ranges_are_readable_on_the_class():
    assert quorix.Camera.gain.range == (0, 1023)
    assert "1023" in quorix.Camera.gain.__doc__


def test_exposure_in_microseconds(cam):
    cam.clock = 0
    cam.exposure = 20000
    assert abs(cam.exposure - 20000) < 100  # whole sensor lines
    assert cam.exposure_lines == 1070 - 20000 * 24 // 1790
    longest = quorix.Camera.exposure.longest(24)
    cam.exposure = longest
    with pytest.raises(ValueError, match=f"between 0 and {longest} microseconds at the 24 MHz"):
        cam.exposure = longest + 1
    with pytest.raises(ValueError):
        cam.exposure = -1


def test_settings_apply_to_pictures(cam):
    cam.window = quorix.Window(0, 0, 200, 100)
    cam.color_mode = 16
    picture = cam.snap()
    assert picture.shape == (100, 200) and picture.dtype.name == "uint16"
    cam.gain = 100
    dark = cam.snap()
    cam.gain = 1000
    assert cam.snap()[50:].mean() > dark[50:].mean() * 2


def test_white_balance_once_measures_a_cast_and_stops(cam):
    emu.set_scene(0, cast_red_permille=600)
    cam.color_mode = 24
    cam.window = quorix.Window(0, 0, 640, 480)
    red, green, blue = cam.white_balance_once()
    assert red > 110 and (red, green, blue) == cam.white_balance
    assert cam.white_balance_auto is False
    cam.white_balance = (100, 100, 100)
    cam.snap()
    assert cam.white_balance == (100, 100, 100)  # measured once only
