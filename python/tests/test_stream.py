"""Streams through the frame queue: order, losses, ends, threads and Ctrl-C."""

import signal
import subprocess
import sys
import threading
import time

import numpy as np
import pytest

import quorix
from conftest import SMALL
from quorix import emu

def first_row_sequence(frame):
    # The emulated camera writes the frame's sequence number into the first four pixels.
    return int.from_bytes(frame.array[0, :4].tobytes(), "little")


def wait_until(condition, seconds=10.0):
    deadline = time.monotonic() + seconds
    while not condition():
        assert time.monotonic() < deadline, "timed out"
        time.sleep(0.005)


@pytest.mark.parametrize("bits, every_frame", [(8, True), (24, True), (64, True), (8, False)])
def test_frames_come_in_order_with_their_records(small_cam, bits, every_frame):
    small_cam.color_mode = bits
    frames = []
    for frame in small_cam.stream(count=20, every_frame=every_frame, timeout=5):
        assert frame.array.shape[:2] == (SMALL.height, SMALL.width)
        if bits == 8:
            assert first_row_sequence(frame) == frame.sequence & 0xFFFFFFFF
        frames.append((frame.sequence, frame.timestamp, frame.lost_before))
    assert len(frames) == 20
    assert 0 <= time.monotonic_ns() // 1000 - frames[-1][1] < 5_000_000  # the monotonic clock
    for (seq0, time0, _), (seq1, time1, lost) in zip(frames, frames[1:]):
        assert seq1 == seq0 + 1 + lost and time1 > time0
    stats = small_cam.statistics
    assert not stats.capturing and stats.frames_queued >= 20
    assert stats.frames_delivered == (stats.frames_converted + stats.lost_overwritten
                                      + stats.lost_failed_read)
    assert stats.frames_converted == stats.frames_queued + stats.lost_no_buffer


def test_array_is_the_buffer_the_library_filled(small_cam):
    small_cam.color_mode = 48
    stream = small_cam.stream(count=3, buffers=3)
    addresses = set()
    for frame in stream:
        assert frame.array.dtype == np.uint16 and not frame.array.flags.owndata
        addresses.add(frame.array.__array_interface__["data"][0])
        assert frame.array[..., :3].max() <= 1023
    assert len(addresses) <= 3


def test_a_slow_consumer_loses_frames_and_is_told(held_cam):
    emu.allow_frames(0, 0)
    stream = held_cam.stream(buffers=2)
    emu.allow_frames(0, 1)
    first = next(stream).hold()  # one buffer held, one free
    emu.allow_frames(0, 3)  # fills the free buffer, then two frames find none
    wait_until(lambda: held_cam.statistics.frames_converted >= 4)
    first.release()
    second = next(stream)
    assert second.sequence == first.sequence + 1 and second.lost_before == 0
    emu.allow_frames(0, 1)
    third = next(stream)
    assert third.sequence == first.sequence + 4
    assert (third.lost_before, third.lost_no_buffer) == (2, 2)
    stream.close()
    assert held_cam.statistics.lost_no_buffer == 2


def test_leaving_the_loop_stops_capture_though_the_frame_is_kept(small_cam):
    for frame in small_cam.stream(timeout=5):
        if frame.sequence >= 2:
            break
    assert not small_cam.statistics.capturing
    assert frame.array.shape[:2] == (SMALL.height, SMALL.width)
    frame.release()  # harmless after the end


def test_held_frames_keep_their_pictures(small_cam):
    small_cam.color_mode = 8
    held = [frame.hold() for frame in small_cam.stream(count=3, buffers=4)]
    assert [first_row_sequence(f) for f in held] == [f.sequence for f in held]
    for frame in held:
        frame.release()


def test_unplug_during_a_stream_raises_camera_lost(small_cam):
    with pytest.raises(quorix.CameraLostError):
        for frame in small_cam.stream(timeout=5):
            if frame.sequence >= 3:
                emu.plug(0, False)
    assert not small_cam.statistics.capturing


def test_closing_the_camera_while_iterating_raises_released(held_cam):
    with pytest.raises(quorix.ReleasedError):
        for frame in held_cam.stream(timeout=5):
            held_cam.close()
    emu.allow_frames(0, 0)
    with quorix.Camera(0) as cam:
        cam.window = SMALL
        stream = cam.stream(timeout=5)
        threading.Timer(0.2, cam.close).start()  # while the stream waits
        with pytest.raises(quorix.ReleasedError):
            next(stream)


def test_stream_ends_quietly_when_capture_is_stopped_elsewhere(small_cam):
    stream = small_cam.stream(timeout=5)
    first = next(stream)
    quorix._native.lib().Quorix_StopPreview(small_cam._handle)
    rest = list(stream)  # the frames filled before the stop, then the end
    assert all(frame.sequence > first.sequence for frame in rest)
    assert len(list(small_cam.stream(count=2))) == 2


def test_timeout_raises_and_the_camera_stays_usable(held_cam):
    emu.allow_frames(0, 0)
    with pytest.raises(quorix.QuorixTimeoutError):
        next(held_cam.stream(timeout=0.2))
    emu.allow_frames(0, -1)
    assert len(list(held_cam.stream(count=2))) == 2
    held_cam.snap()


def test_other_threads_run_while_a_stream_waits(held_cam):
    emu.allow_frames(0, 0)
    stream = held_cam.stream()
    counted = [0]
    stop = threading.Event()

    def count():
        while not stop.is_set():
            counted[0] += 1

    worker = threading.Thread(target=count)
    worker.start()
    threading.Timer(0.5, emu.allow_frames, (0, 1)).start()
    frame = next(stream)  # waits about 0.5 s in the library
    stop.set()
    worker.join()
    assert frame.sequence >= 1
    assert counted[0] > 10000, "the waiting stream held the GIL"
    stream.close()


def test_trigger_stream_gives_one_frame_per_pulse(small_cam):
    stream = small_cam.stream(trigger=True, timeout=5)
    sequences = []
    for _ in range(3):
        emu.trigger(0)
        sequences.append(next(stream).sequence)
    stream.close()
    assert sequences == sorted(sequences) and len(set(sequences)) == 3


def test_bad_arguments(small_cam):
    for kwargs in ({"count": -1}, {"buffers": 0}, {"timeout": -1}):
        with pytest.raises(ValueError):
            small_cam.stream(**kwargs)
    assert not small_cam.statistics.capturing


# The child takes Ctrl-C as an interactive program does, whoever started the test run: a run
# started in the background by a shell without job control (nohup, some CI runners) passes SIGINT
# on ignored, and the child then waited until the library gave up on the held-back camera. The
# camera runs at its own pace, as held_cam.
CTRL_C_CHILD = f"""
import signal, sys, quorix
from quorix import emu
signal.signal(signal.SIGINT, signal.default_int_handler)
emu.set_speed(1.0)
with quorix.Camera(0) as cam:
    cam.window = quorix.Window{tuple(SMALL)}
    waiting = False
    try:
        for frame in cam.stream():
            if not waiting and frame.sequence >= 2:
                emu.allow_frames(0, 0)  # the stream soon waits in the library
                print("waiting", flush=True)
                waiting = True
    except KeyboardInterrupt:
        print("interrupted", cam.statistics.capturing, flush=True)
    emu.allow_frames(0, -1)
    print("after", cam.snap().shape, len(list(cam.stream(count=3))), flush=True)
"""


def test_ctrl_c_ends_a_stream_and_leaves_the_camera_usable():
    child = subprocess.Popen([sys.executable, "-c", CTRL_C_CHILD], stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, text=True)
    try:
        assert child.stdout.readline() == "waiting\n"
        time.sleep(0.2)
        child.send_signal(signal.SIGINT)
        out, err = child.communicate(timeout=30)
    finally:
        child.kill()
    assert child.returncode == 0, err
    assert out.split("\n")[:2] == ["interrupted False", f"after {(SMALL.height, SMALL.width, 3)} 3"]


def test_white_balance_once_during_a_stream(small_cam):
    emu.set_scene(0, cast_red_permille=600)
    with small_cam.stream(timeout=5) as frames:
        next(frames)
        red, green, blue = small_cam.white_balance_once()
        assert red > 110 and not small_cam.white_balance_auto
        assert small_cam.white_balance == (red, green, blue)
