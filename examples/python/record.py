"""Records an AVI clip with a progress bar: python3 record.py [FILE] [SECONDS]"""

import sys

import quorix

path = sys.argv[1] if len(sys.argv) > 1 else "clip.avi"
seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 3.0


def progress(elapsed: float, total: float, frames: int) -> None:
    filled = int(30 * min(elapsed / total, 1.0))
    bar = "#" * filled + " " * (30 - filled)
    print(f"\r[{bar}] {elapsed:5.1f} / {total:.1f} s  {frames} frames", end="", flush=True)


with quorix.Camera(0) as cam:
    cam.window = quorix.Window(360, 272, 640, 480)
    stats = cam.record(path, seconds, progress=progress)
    print(f"\nwrote {path}: {stats.frames_converted} frames, {stats.lost} lost")
