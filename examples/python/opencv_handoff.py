"""Pictures into OpenCV: colour as it comes (OpenCV's blue-green-red order), and the raw
mosaic demosaiced by OpenCV with the right Bayer code. python3 opencv_handoff.py [FOLDER]

Needs OpenCV for Python (Debian: python3-opencv).
"""

import sys
from pathlib import Path

import cv2

import quorix

folder = Path(sys.argv[1] if len(sys.argv) > 1 else ".")
with quorix.Camera(0) as cam:
    # Colour: the array is already in OpenCV's order.
    cam.color_mode = 24
    bgr = cam.snap()
    edges = cv2.Canny(cv2.cvtColor(bgr, cv2.COLOR_BGR2GRAY), 50, 150)
    cv2.imwrite(str(folder / "opencv-colour.png"), bgr)
    cv2.imwrite(str(folder / "opencv-edges.png"), edges)

    # 48-bit colour: 10-bit samples; x 64 for the full 16-bit range OpenCV's PNG writer expects.
    cam.color_mode = 48
    cv2.imwrite(str(folder / "opencv-colour-16bit.png"), cam.snap() * 64)

    # The raw mosaic, demosaiced by OpenCV: the camera names its layout.
    cam.color_mode = 8
    mosaic = cam.snap()
    code = getattr(cv2, quorix.OPENCV_BAYER_CODES[cam.bayer_pattern])
    cv2.imwrite(str(folder / "opencv-demosaiced.png"), cv2.cvtColor(mosaic, code))

    # Frames of a stream go the same way; copy what OpenCV keeps beyond the loop.
    cam.color_mode = 24
    for frame in cam.stream(count=10):
        small = cv2.resize(frame.array, None, fx=0.25, fy=0.25, interpolation=cv2.INTER_AREA)
    print(f"wrote {folder}/opencv-*.png; last frame {frame.sequence} resized to {small.shape}")
