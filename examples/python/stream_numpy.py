"""Every frame of a few seconds, processed in numpy as it arrives:
python3 stream_numpy.py [SECONDS]

Prints each second's frame rate, the picture's mean and its brightest spot, and the frames lost.
Ctrl-C ends the stream cleanly.
"""

import sys
import time

import numpy as np

import quorix

seconds = float(sys.argv[1]) if len(sys.argv) > 1 else 5.0
with quorix.Camera(0) as cam:
    cam.color_mode = 24
    cam.clock = 2  # 40 MHz, the top rate
    start = last = time.monotonic()
    frames = lost = 0
    try:
        for frame in cam.stream(every_frame=True):
            picture = frame.array  # (h, w, 3) uint8 blue, green, red: a view, no copy
            gray = picture.mean(axis=2)
            row, column = np.unravel_index(np.argmax(gray), gray.shape)
            frames += 1
            lost += frame.lost_before
            now = time.monotonic()
            if now - last >= 1.0:
                print(f"frame {frame.sequence}: {frames / (now - start):5.1f} fps, "
                      f"mean {picture.mean():6.2f}, brightest at ({column}, {row}), lost {lost}")
                last = now
            if now - start >= seconds:
                break
    except KeyboardInterrupt:
        print("interrupted")
    print(cam.statistics)
