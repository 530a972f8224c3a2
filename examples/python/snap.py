"""Takes one picture in each colour mode and saves it: python3 snap.py [FOLDER]"""

import sys
from pathlib import Path

import quorix

folder = Path(sys.argv[1] if len(sys.argv) > 1 else ".")
with quorix.Camera(0) as cam:
    print(f"{cam.name}: window {cam.window}, gain {cam.gain}, exposure {cam.exposure} us")
    for bits in quorix.settings.COLOR_MODES:
        cam.color_mode = bits
        picture = cam.snap()  # a numpy array: (h, w) or (h, w, 3|4), uint8 or uint16
        path = folder / f"picture-{bits}bit.{'png' if bits != 32 else 'bmp'}"
        cam.save(path)  # the same picture as a file
        mean = picture.mean()
        print(f"{bits:2} bits: {picture.shape} {picture.dtype}, mean {mean:7.2f} -> {path}")
