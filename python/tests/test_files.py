import pytest

import quorix
from conftest import SMALL


@pytest.mark.parametrize("name, magic", [("p.bmp", b"BM"), ("p.png", b"\x89PNG"),
                                         ("p.jpg", b"\xff\xd8"), ("p.tif", b"II*\x00")])
def test_save_writes_the_format_of_the_extension(cam, tmp_path, name, magic):
    cam.window = SMALL
    cam.color_mode = 48
    cam.snap()
    cam.save(tmp_path / name)
    assert (tmp_path / name).read_bytes().startswith(magic)


def test_save_raw_is_the_picture(cam, tmp_path):
    cam.window = SMALL
    cam.color_mode = 24
    picture = cam.snap()
    cam.save(str(tmp_path / "p"), format="raw")
    assert (tmp_path / "p").read_bytes() == picture.tobytes()


def test_record_writes_a_clip_with_progress(small_cam, tmp_path):
    calls = []
    stats = small_cam.record(tmp_path / "clip.avi", 1.0, progress=lambda *a: calls.append(a))
    data = (tmp_path / "clip.avi").read_bytes()
    assert data[:4] == b"RIFF" and data[8:12] == b"AVI "
    assert stats.frames_converted > 5 and not stats.capturing
    elapsed = [c[0] for c in calls]
    assert elapsed == sorted(elapsed) and elapsed[-1] == pytest.approx(1.0, abs=0.2)
    assert all(c[1] == 1.0 for c in calls) and calls[-1][2] == stats.frames_converted


def test_record_refuses_bad_durations_and_names(cam, tmp_path):
    for seconds in (0, -1, 86401):
        with pytest.raises(ValueError):
            cam.record(tmp_path / "c.avi", seconds)
    with pytest.raises(quorix.FileError):
        cam.record(tmp_path / "missing" / "c.avi", 1)


def test_record_ends_early_when_progress_raises(small_cam, tmp_path):
    def stop(elapsed, total, frames):
        if elapsed > 0.3:
            raise KeyboardInterrupt

    with pytest.raises(KeyboardInterrupt):
        small_cam.record(tmp_path / "c.avi", 30, progress=stop)
    assert not small_cam.statistics.capturing
    assert (tmp_path / "c.avi").read_bytes()[:4] == b"RIFF"
    small_cam.snap()  # usable again


def test_unplug_during_a_recording_raises_camera_lost(small_cam, tmp_path):
    from quorix import emu

    def unplug(elapsed, total, frames):
        if elapsed > 0.3:
            emu.plug(0, False)

    with pytest.raises(quorix.CameraLostError):
        small_cam.record(tmp_path / "c.avi", 5, progress=unplug)
    assert (tmp_path / "c.avi").read_bytes()[:4] == b"RIFF"
