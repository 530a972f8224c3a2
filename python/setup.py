"""Puts the camera library built in this checkout into the package, so that the installed
package loads it wherever the checkout goes later.

The library is taken from QUORIX_LIBRARY when set, else the newest of the checkout's builds
(build/native, build/demo, build/windows). Without one the package is installed alone and loads
the library through the system's loader (an installed library, LD_LIBRARY_PATH or PATH) or
QUORIX_LIBRARY at run time.
"""

import os
import shutil
import sys
from pathlib import Path

from setuptools import setup
from setuptools.command.build_py import build_py
from setuptools.dist import Distribution

NAME = "QuorixSdk_M41RZ_PLD"
FILE = f"{NAME}.dll" if sys.platform == "win32" else f"lib{NAME}.so"
CHECKOUT = Path(__file__).resolve().parent.parent


def find_library():
    explicit = os.environ.get("QUORIX_LIBRARY")
    if explicit:
        if not Path(explicit).is_file():
            sys.exit(f"QUORIX_LIBRARY={explicit} is not a file")
        return Path(explicit)
    built = [CHECKOUT / "build" / preset / "bin" / FILE for preset in ("native", "demo", "windows")]
    built = [path for path in built if path.is_file()]
    return max(built, key=lambda path: path.stat().st_mtime) if built else None


LIBRARY = find_library()


class BuildWithLibrary(build_py):
    def run(self):
        super().run()
        if LIBRARY is None:
            print("quorix: no built camera library found; the package will look for an installed "
                  "one (or QUORIX_LIBRARY) when imported")
            return
        target = Path(self.build_lib) / "quorix" / "_lib"
        target.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(LIBRARY.resolve(), target / FILE)
        print(f"quorix: bundling the camera library {LIBRARY}")


class PlatformDistribution(Distribution):
    # With the native library inside, the wheel is for this platform only.
    def has_ext_modules(self):
        return LIBRARY is not None


setup(cmdclass={"build_py": BuildWithLibrary}, distclass=PlatformDistribution)
