"""Control of the library's emulated cameras (QuorixEmu.h), for tests and trials without a
camera. Emulated cameras exist only inside this process."""

from __future__ import annotations

import ctypes
from . import _native

# Faults of inject_fault().
FAULT_REFUSE_OPEN = 1
FAULT_SHORT_READ = 2
FAULT_FAILED_READ = 3
FAULT_STALL = 4

# Counters of counter().
COUNTER_FRAMES_DELIVERED = 1
COUNTER_LAST_SEQUENCE = 2


def _check(result: int, what: str) -> None:
    if not result:
        raise ValueError(f"{what} was refused (unknown camera or value)")


def configure(cameras: int) -> None:
    """Switches emulation on with `cameras` (0 to 32) plugged cameras and resets them all.
    Cameras open in this process stop working: open them again."""
    _check(_native.lib().QuorixEmu_Configure(cameras), f"configure({cameras})")


def enabled() -> bool:
    """True when emulated cameras stand in for the driver."""
    return bool(_native.lib().QuorixEmu_IsEnabled())


def plug(instance: int, plugged: bool) -> None:
    """Plugs or unplugs an emulated camera; a stream on an unplugged one raises
    CameraLostError."""
    _check(_native.lib().QuorixEmu_Plug(instance, int(plugged)), f"plug({instance})")


def set_speed(factor: float) -> None:
    """Runs the emulated cameras' clock `factor` times faster (frames, time-outs)."""
    _check(_native.lib().QuorixEmu_SetSpeed(factor), f"set_speed({factor})")


def trigger(instance: int) -> None:
    """One trigger pulse: a camera in trigger capture takes one frame."""
    _check(_native.lib().QuorixEmu_Trigger(instance), f"trigger({instance})")


def allow_frames(instance: int, frames: int) -> None:
    """The camera delivers `frames` more frames, then waits for more; -1 lets them flow."""
    _check(_native.lib().QuorixEmu_AllowFrames(instance, frames), f"allow_frames({instance})")


def inject_fault(instance: int, fault: int, amount: int) -> None:
    """Arms a fault (FAULT_...) for the next `amount` requests (see QuorixEmu.h)."""
    _check(_native.lib().QuorixEmu_InjectFault(instance, fault, amount), "inject_fault")


def set_scene(
    instance: int,
    cast_red_permille: int = 0,
    cast_blue_permille: int = 0,
    noise_amplitude: int = 0,
    noise_seed: int = 0,
) -> None:
    """Scene parameters (0: defaults); a colour cast lets white balance show its effect."""
    scene = _native.EmuScene(
        0, cast_red_permille, cast_blue_permille, noise_amplitude, noise_seed
    )
    _check(_native.lib().QuorixEmu_SetScene(instance, ctypes.byref(scene)), "set_scene")


def counter(instance: int, which: int) -> int:
    """A counter of the emulated camera (COUNTER_...; see QuorixEmu.h), -1 when unknown."""
    return int(_native.lib().QuorixEmu_GetCounter(instance, which))
