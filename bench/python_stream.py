"""Python streaming against the C end-to-end program, interleaved in one run (C, Python, C, ...).

Both take the emulated camera at the top rate (40 MHz, full frame, wait time 0, 24 bits per
pixel, every image step active, every frame in order) for the same camera time. The Python side
streams through quorix.Camera.stream() and computes each frame's mean with numpy, by one of:

    numpy   np.mean(frame.array) (float64 accumulation, about 1.7 ms a full frame here)
    rows    exact integer row sums, np.add.reduce(..., dtype=np.uint32), then their mean
    none    no work per frame: the cost of the binding and the frame queue alone

Reports, per round, frames delivered, converted and lost, and process CPU time per converted
frame, and the ratio Python / C of the latter for each way.

    python3 bench/python_stream.py [camera seconds, default 60] [rounds, default 2] [WAY...]

Needs the package installed (scripts/test-python leaves one in build/python-venv) and
build/native/bin/quorix_end_to_end.
"""

import json
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
C_PROGRAM = ROOT / "build" / "native" / "bin" / "quorix_end_to_end"
# Buffers the Python stream lends the library: with the library's ring of 8 frames they ride out
# hold-ups of a busy machine (4 MB each at full frame, 24 bits).
BUFFERS = int(os.environ.get("QUORIX_BENCH_BUFFERS", "6"))


def python_side(camera_seconds: float, way: str) -> dict:
    """One Python run in this process: the numbers as a dict."""
    os.environ["XDG_CONFIG_HOME"] = tempfile.mkdtemp(prefix="quorix-python-bench-")
    import numpy as np

    import quorix
    from quorix import emu

    emu.configure(1)
    with quorix.Camera(0) as cam:
        cam.color_mode = 24
        cam.clock = 2
        cam.wait_time = 0
        cam.mirror_h = cam.mirror_v = True
        cam.auto_exposure = 2
        cam.white_balance_auto = True
        cam.hue, cam.saturation, cam.gamma = 30, 40, 150
        cam.contrast, cam.sharpness, cam.brightness = 30, 15, 40
        frames = lost = 0
        means = 0.0

        def mean_of(picture: "np.ndarray") -> float:
            if way == "numpy":
                return float(np.mean(picture))
            if way == "rows":
                rows = np.add.reduce(picture.reshape(picture.shape[0], -1), axis=1,
                                     dtype=np.uint32)
                return float(rows.sum(dtype=np.uint64)) / picture.size
            return 0.0

        cpu_start = time.process_time()
        wall_start = time.monotonic()
        for frame in cam.stream(every_frame=True, timeout=5, buffers=BUFFERS):
            means += mean_of(frame.array)
            frames += 1
            lost += frame.lost_before
            if time.monotonic() - wall_start >= camera_seconds:
                break
        cpu = time.process_time() - cpu_start
        wall = time.monotonic() - wall_start
        stats = cam.statistics
    return {
        "delivered": emu.counter(0, emu.COUNTER_FRAMES_DELIVERED),
        "converted": frames,
        "lost": stats.lost_no_buffer + stats.lost_overwritten + stats.lost_failed_read,
        "lost_by_reason": (stats.lost_no_buffer, stats.lost_overwritten, stats.lost_failed_read),
        "lost_in_records": lost,
        "cpu_ms_per_frame": 1000.0 * cpu / max(frames, 1),
        "cpu_share": cpu / wall,
        "mean_of_means": means / max(frames, 1),
    }


def c_side(camera_seconds: float) -> dict:
    out = subprocess.run([str(C_PROGRAM), str(camera_seconds), "1", "every"], check=True,
                         capture_output=True, text=True).stdout

    def number(pattern: str) -> float:
        found = re.search(pattern, out)
        if found is None:
            raise RuntimeError(f"{C_PROGRAM.name} printed no match for {pattern!r}:\n{out}")
        return float(found.group(1))

    return {
        "delivered": int(number(r"frames delivered by the camera: +(\d+)")),
        "converted": int(number(r"frames converted and announced: +(\d+)")),
        "lost": int(number(r"frames skipped: +(-?\d+)")),
        "cpu_ms_per_frame": number(r"CPU time per converted frame: ([\d.]+) ms"),
        "cpu_share": number(r"\(([\d.]+)% of one core\)") / 100,
    }


def main() -> int:
    if len(sys.argv) > 1 and sys.argv[1] == "--python-side":
        print(json.dumps(python_side(float(sys.argv[2]), sys.argv[3])))
        return 0
    camera_seconds = float(sys.argv[1]) if len(sys.argv) > 1 else 60.0
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 2
    ways = sys.argv[3:] or ["numpy"]
    sides = ["C"] + [f"Python/{way}" for way in ways]
    results: dict[str, list[dict]] = {side: [] for side in sides}
    for round_number in range(1, rounds + 1):
        for side in sides:
            if side == "C":
                result = c_side(camera_seconds)
            else:
                child = subprocess.run(
                    [sys.executable, __file__, "--python-side", str(camera_seconds),
                     side.split("/")[1]],
                    check=True, capture_output=True, text=True)
                result = json.loads(child.stdout.strip().splitlines()[-1])
            results[side].append(result)
            print(f"round {round_number} {side:13}: delivered {result['delivered']}, converted "
                  f"{result['converted']}, lost {result['lost']}, CPU "
                  f"{result['cpu_ms_per_frame']:.2f} ms/frame ({100 * result['cpu_share']:.0f}% "
                  f"of a core)" + (f", lost (no buffer, overwritten, failed read) "
                                   f"{tuple(result['lost_by_reason'])}"
                                   if "lost_by_reason" in result else ""), flush=True)
    worst = 0.0
    for side in sides[1:]:
        ratios = [p["cpu_ms_per_frame"] / c["cpu_ms_per_frame"]
                  for c, p in zip(results["C"], results[side])]
        lost = sum(r["lost"] for r in results[side])
        worst = max(worst, max(ratios))
        print(f"{side}: CPU per frame / C's, per round: {', '.join(f'{r:.3f}' for r in ratios)};"
              f" frames lost {lost}")
    lost_any = sum(r["lost"] for side in sides[1:] for r in results[side])
    return 0 if lost_any == 0 and worst <= 1.15 else 1


if __name__ == "__main__":
    sys.exit(main())
