"""The camera's settings as typed attributes of Camera, each checked against its range.

A value outside its range raises ValueError naming the range, and the camera keeps its value;
a value of the wrong type raises TypeError. On the class the attribute is the descriptor, so
`Camera.gain.range` gives (0, 1023) and `Camera.gain.__doc__` what the setting does.
"""

from __future__ import annotations

import ctypes
import operator
from typing import TYPE_CHECKING, Any, Callable, Generic, NamedTuple, Optional, TypeVar, overload

from . import _native

if TYPE_CHECKING:
    from .camera import Camera

T = TypeVar("T")


class Window(NamedTuple):
    """A capture window on the 1360 x 1024 sensor, in pixels: the part that is read out."""

    x: int
    y: int
    width: int
    height: int


SENSOR_WIDTH = 1360
SENSOR_HEIGHT = 1024
COLOR_MODES = (8, 16, 24, 32, 48, 64)
# Quorix_GetColorMode answers the significant bits; the package speaks bits per pixel.
_BITS_PER_PIXEL = {8: 8, 10: 16, 24: 24, 32: 32, 42: 48, 58: 64}
# Sensor clock choice -> MHz (Quorix_SetHalfClock: 0 normal, 1 half, 2 high).
CLOCK_MHZ = {0: 24, 1: 12, 2: 40}
# Exposure lines the sensor takes; the time in microseconds maps onto 1070 - lines.
_EXPOSURE_LINES = (3, 1070)


def _as_int(name: str, value: Any) -> int:
    if isinstance(value, bool):
        return int(value)
    try:
        return operator.index(value)
    except TypeError:
        raise TypeError(f"{name} takes an integer, not {type(value).__name__}") from None


def _range_error(name: str, value: Any, range_text: str) -> ValueError:
    return ValueError(f"{name} must lie {range_text}, not {value!r}")


class Setting(Generic[T]):
    """One setting: how to read it, how to write it and which values it takes."""

    name = ""
    range_text = ""

    def __init__(self, doc: str) -> None:
        self.__doc__ = doc

    def __set_name__(self, owner: type, name: str) -> None:
        self.name = name

    @overload
    def __get__(self, camera: None, owner: type) -> "Setting[T]": ...

    @overload
    def __get__(self, camera: "Camera", owner: type) -> T: ...

    def __get__(self, camera: Optional["Camera"], owner: type) -> Any:
        if camera is None:
            return self
        return self.read(camera)

    def __set__(self, camera: "Camera", value: T) -> None:
        self.write(camera, self.check(value))

    def check(self, value: Any) -> Any:
        return value

    def read(self, camera: "Camera") -> T:
        raise NotImplementedError

    def write(self, camera: "Camera", value: Any) -> None:
        raise NotImplementedError


class IntSetting(Setting[int]):
    """An integer between two limits, read and written through two library calls."""

    def __init__(
        self,
        doc: str,
        low: int,
        high: int,
        get: Callable[["Camera"], int],
        set_: Callable[["Camera", int], int],
    ) -> None:
        super().__init__(doc)
        self.range = (low, high)
        self.range_text = f"between {low} and {high}"
        self._get = get
        self._set = set_

    def check(self, value: Any) -> int:
        number = _as_int(self.name, value)
        if not self.range[0] <= number <= self.range[1]:
            raise _range_error(self.name, value, self.range_text)
        return number

    def read(self, camera: "Camera") -> int:
        return self._get(camera)

    def write(self, camera: "Camera", value: int) -> None:
        camera._check(self._set(camera, value), f"set {self.name}")


class FlagSetting(Setting[bool]):
    """On or off."""

    range = (False, True)
    range_text = "True or False"

    def __init__(
        self, doc: str, get: Callable[["Camera"], int], set_: Callable[["Camera", int], int]
    ) -> None:
        super().__init__(doc)
        self._get = get
        self._set = set_

    def check(self, value: Any) -> bool:
        if isinstance(value, bool) or value in (0, 1):
            return bool(value)
        raise ValueError(f"{self.name} takes True or False, not {value!r}")

    def read(self, camera: "Camera") -> bool:
        return bool(self._get(camera))

    def write(self, camera: "Camera", value: bool) -> None:
        camera._check(self._set(camera, int(value)), f"set {self.name}")


def _filter_get(ident: int) -> Callable[["Camera"], int]:
    def get(camera: "Camera") -> int:
        valid = ctypes.c_int32(0)
        value: int = camera._lib.Quorix_GetFilterValue(camera._handle, ident, ctypes.byref(valid))
        camera._check(valid.value, f"read filter value {ident}")
        return int(value)

    return get


def _filter_set(ident: int) -> Callable[["Camera", int], int]:
    return lambda camera, value: int(
        camera._lib.Quorix_SetFilterValue(camera._handle, ident, value)
    )


def filter_value(doc: str, ident: int, low: int, high: int) -> IntSetting:
    """A setting of the image values table (Quorix_GetFilterValue / Quorix_SetFilterValue)."""
    return IntSetting(doc, low, high, _filter_get(ident), _filter_set(ident))


def filter_flag(doc: str, ident: int) -> FlagSetting:
    return FlagSetting(doc, _filter_get(ident), _filter_set(ident))


def _with_valid(function_name: str) -> Callable[["Camera"], int]:
    """A getter of the shape f(handle, int* valid)."""

    def get(camera: "Camera") -> int:
        valid = ctypes.c_int32(0)
        value: int = getattr(camera._lib, function_name)(camera._handle, ctypes.byref(valid))
        camera._check(valid.value, f"read {function_name}")
        return int(value)

    return get


def _plain(function_name: str) -> Callable[["Camera"], int]:
    """A getter of the shape f(handle)."""
    return lambda camera: int(getattr(camera._lib, function_name)(camera._handle))


def _setter(function_name: str) -> Callable[["Camera", int], int]:
    return lambda camera, value: int(getattr(camera._lib, function_name)(camera._handle, value))


def simple(doc: str, low: int, high: int, get: str, set_: str, valid: bool = True) -> IntSetting:
    """An integer setting with its own pair of library functions."""
    return IntSetting(doc, low, high, _with_valid(get) if valid else _plain(get), _setter(set_))


def flag(doc: str, get: str, set_: str) -> FlagSetting:
    return FlagSetting(doc, _plain(get), _setter(set_))


class ColorModeSetting(Setting[int]):
    range = COLOR_MODES
    range_text = "one of 8, 16, 24, 32, 48 or 64 (bits per pixel)"

    def check(self, value: Any) -> int:
        number = _as_int(self.name, value)
        if number not in COLOR_MODES:
            raise _range_error(self.name, value, self.range_text)
        return number

    def read(self, camera: "Camera") -> int:
        code = camera._lib.Quorix_GetColorMode(camera._handle)
        if code not in _BITS_PER_PIXEL:
            raise camera._error("read color_mode")
        return _BITS_PER_PIXEL[code]

    def write(self, camera: "Camera", value: int) -> None:
        camera._check(camera._lib.Quorix_SetColorMode(camera._handle, value), "set color_mode")


class ExposureSetting(Setting[int]):
    """The exposure in microseconds; its upper limit depends on the clock."""

    range_text = "between 0 and the longest exposure of the clock (about 80 ms at 24 MHz)"

    @property
    def range(self) -> tuple[int, int]:
        return (0, self.longest(24))

    @staticmethod
    def longest(clock_mhz: int) -> int:
        # The library maps t microseconds onto t * MHz / 1790 line clocks, which must leave at
        # least 3 of the 1070 exposure lines.
        return (
            (_EXPOSURE_LINES[1] - _EXPOSURE_LINES[0] + 1) * 1790 + clock_mhz - 1
        ) // clock_mhz - 1

    def check(self, value: Any) -> int:
        number = _as_int(self.name, value)
        if number < 0:
            raise _range_error(self.name, value, self.range_text)
        return number

    def read(self, camera: "Camera") -> int:
        return _with_valid("Quorix_GetRealExposureTime")(camera)

    def write(self, camera: "Camera", value: int) -> None:
        lib = camera._lib
        if lib.Quorix_SetRealExposureTime(camera._handle, value):
            return
        error = camera._error(f"set {self.name}")
        if error.errno == _native.ERR_INVALID_ARGUMENT:
            mhz = CLOCK_MHZ.get(camera.clock, 24)
            raise ValueError(
                f"{self.name} must lie between 0 and {self.longest(mhz)} microseconds at the "
                f"{mhz} MHz clock, not {value!r}"
            )
        raise error


class ClockSetting(Setting[int]):
    range = (0, 2)
    range_text = "0 (normal, 24 MHz), 1 (half, 12 MHz) or 2 (high, 40 MHz)"

    def check(self, value: Any) -> int:
        number = _as_int(self.name, value)
        if number not in CLOCK_MHZ:
            raise _range_error(self.name, value, self.range_text)
        return number

    def read(self, camera: "Camera") -> int:
        # The camera reports the clock it runs at; a choice takes effect at the next capture.
        chosen = camera._clock_choice
        return chosen if chosen is not None else _with_valid("Quorix_GetHalfClock")(camera)

    def write(self, camera: "Camera", value: int) -> None:
        camera._check(camera._lib.Quorix_SetHalfClock(camera._handle, value), "set clock")
        camera._clock_choice = value


class WindowSetting(Setting[Window]):
    range_text = (
        f"inside the {SENSOR_WIDTH} x {SENSOR_HEIGHT} sensor: x, y >= 0, width, height >= 1, "
        f"x + width <= {SENSOR_WIDTH}, y + height <= {SENSOR_HEIGHT}"
    )
    range = (Window(0, 0, 1, 1), Window(0, 0, SENSOR_WIDTH, SENSOR_HEIGHT))

    def check(self, value: Any) -> Window:
        try:
            x, y, width, height = (_as_int(self.name, v) for v in value)
        except (TypeError, ValueError):
            raise TypeError(f"{self.name} takes (x, y, width, height), not {value!r}") from None
        ok = (
            x >= 0
            and y >= 0
            and width >= 1
            and height >= 1
            and x + width <= SENSOR_WIDTH
            and y + height <= SENSOR_HEIGHT
        )
        if not ok:
            raise _range_error(self.name, tuple(value), self.range_text)
        return Window(x, y, width, height)

    def read(self, camera: "Camera") -> Window:
        fields = [ctypes.c_int32(0) for _ in range(6)]
        camera._check(
            camera._lib.Quorix_GetCaptureWindowEx(
                camera._handle, *(ctypes.byref(f) for f in fields)
            ),
            "read window",
        )
        _, x, width, _, y, height = (f.value for f in fields)
        return Window(x, y, width, height)

    def write(self, camera: "Camera", value: Window) -> None:
        camera._check(
            camera._lib.Quorix_SetCaptureWindowEx(
                camera._handle, SENSOR_WIDTH, value.x, value.width, SENSOR_HEIGHT, value.y,
                value.height,
            ),
            "set window",
        )


_WHITE_BALANCE_IDS = (7, 8, 9)  # Bayer gains red, green, blue


class WhiteBalanceSetting(Setting["tuple[int, int, int]"]):
    range = (0, 400)
    range_text = "three gains (red, green, blue) between 0 and 400 percent"

    def check(self, value: Any) -> tuple[int, int, int]:
        try:
            gains = tuple(_as_int(self.name, v) for v in value)
        except TypeError:
            raise TypeError(f"{self.name} takes (red, green, blue), not {value!r}") from None
        if len(gains) != 3 or not all(0 <= g <= 400 for g in gains):
            raise _range_error(self.name, tuple(value), self.range_text)
        return (gains[0], gains[1], gains[2])

    def read(self, camera: "Camera") -> tuple[int, int, int]:
        red, green, blue = (_filter_get(i)(camera) for i in _WHITE_BALANCE_IDS)
        return (red, green, blue)

    def write(self, camera: "Camera", value: tuple[int, int, int]) -> None:
        for ident, gain in zip(_WHITE_BALANCE_IDS, value):
            camera._check(_filter_set(ident)(camera, gain), f"set {self.name}")
