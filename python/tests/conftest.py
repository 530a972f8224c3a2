"""Every test runs on fresh emulated cameras with a settings store of this run's own."""

import os
import sys
import tempfile

# Before the library loads: stored settings apart from the user's, two emulated cameras.
os.environ["XDG_CONFIG_HOME"] = tempfile.mkdtemp(prefix="quorix-pytest-settings-")
os.environ["QUORIX_EMULATION"] = "2"

import pytest  # noqa: E402

import quorix  # noqa: E402
from quorix import emu  # noqa: E402

# Small pictures and a fast camera clock keep the stream tests short.
SMALL = quorix.Window(520, 392, 320, 240)
SPEED = 8.0


def pytest_report_header(config):
    return [f"quorix from {os.path.dirname(quorix.__file__)}",
            f"camera library {quorix._native.lib().path} ({quorix.library_version()})"]


@pytest.fixture(autouse=True)
def emulated(tmp_path, monkeypatch):
    # Each test starts from the library's defaults: a settings store of its own.
    monkeypatch.setenv("XDG_CONFIG_HOME", str(tmp_path / "settings"))
    emu.configure(2)
    yield
    emu.configure(2)


@pytest.fixture
def cam():
    with quorix.Camera(0) as camera:
        yield camera


@pytest.fixture
def small_cam(cam):
    cam.window = SMALL
    emu.set_speed(SPEED)
    return cam


@pytest.fixture
def held_cam(small_cam):
    """small_cam at the camera's own pace, for tests that hold frames back: the library gives up on
    a camera that sends nothing for 6 s of its clock, which is only 0.75 s at SPEED."""
    emu.set_speed(1.0)
    return small_cam


def run_python(code, env=None, timeout=60):
    """Runs code in a fresh interpreter; returns the finished process."""
    import subprocess

    return subprocess.run([sys.executable, "-c", code], capture_output=True, text=True,
                          env=env, timeout=timeout)
