import os

import pytest

import quorix
from conftest import run_python


def test_unknown_camera_raises_not_present():
    with pytest.raises(quorix.NotPresentError) as caught:
        quorix.Camera(5)
    assert caught.value.errno == 2 and "5" in str(caught.value)
    for index in (-1, 32):
        with pytest.raises(ValueError, match="between 0 and 31"):
            quorix.Camera(index)


def test_cameras_lists_the_emulated_ones():
    assert quorix.cameras() == ["QuorixM41RZ-PLD_01", "QuorixM41RZ-PLD_02"]
    with quorix.Camera(1) as second:
        assert second.name == "QuorixM41RZ-PLD_02"


@pytest.mark.parametrize("errno, cls", [(1, quorix.NotReadyError), (7, quorix.CaptureWindowError),
                                        (9, quorix.InvalidArgumentError),
                                        (13, quorix.CameraLostError),
                                        (104, quorix.QuorixTimeoutError),
                                        (107, quorix.CameraLostError), (999, quorix.QuorixError)])
def test_error_numbers_map_to_classes_with_the_library_text(errno, cls):
    error = quorix.errors.make_error(errno, "doing")
    assert type(error) is cls and isinstance(error, quorix.QuorixError)
    assert error.errno == errno and error.text == quorix._native.error_text(errno)
    assert str(error) == f"doing: {error.text} (error {errno})"


def test_library_errors_carry_number_and_text(small_cam):
    assert quorix._native.lib().Quorix_StartPreview(small_cam._handle) == 1
    with pytest.raises(quorix.NotReadyError, match="set window: .* \\(error 1\\)") as caught:
        small_cam.window = quorix.Window(0, 0, 100, 100)  # not while capture runs
    assert caught.value.errno == 1 and caught.value.text == quorix._native.error_text(1)
    assert small_cam.window != (0, 0, 100, 100)


def test_snap_while_streaming_is_not_ready(small_cam):
    with small_cam.stream():
        with pytest.raises(quorix.NotReadyError):
            small_cam.snap()


def test_closed_camera_raises_closed(cam):
    cam.close()
    cam.close()  # idempotent
    for action in (lambda: cam.gain, lambda: setattr(cam, "gain", 5), cam.snap,
                   lambda: cam.statistics, lambda: cam.stream()):
        with pytest.raises(quorix.ClosedError):
            action()


def test_save_errors(cam, tmp_path):
    with pytest.raises(quorix.NotReadyError):
        cam.save(tmp_path / "nothing-yet.png")
    cam.snap()
    with pytest.raises(ValueError, match="cannot tell the format"):
        cam.save(tmp_path / "picture.gif")
    with pytest.raises(ValueError, match="format must be one of"):
        cam.save(tmp_path / "picture", format="gif")
    with pytest.raises(quorix.FileError):
        cam.save(tmp_path / "missing-folder" / "picture.png")


def test_no_driver_falls_back_to_one_emulated_camera_said_once():
    env = {k: v for k, v in os.environ.items() if k != "QUORIX_EMULATION"}
    done = run_python(
        "import quorix\n"
        "print(quorix.cameras())\n"
        "with quorix.Camera() as cam: print(cam.snap().shape)\n"
        "print(quorix.cameras())\n",
        env=env,
    )
    assert done.returncode == 0, done.stderr
    assert done.stdout.split("\n")[:3] == ["['QuorixM41RZ-PLD_01']", "(1024, 1360, 3)",
                                           "['QuorixM41RZ-PLD_01']"]
    assert done.stderr == "quorix: no camera driver found, using one emulated camera\n"
