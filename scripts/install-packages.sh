#!/usr/bin/env bash
# Installs the Debian 12 packages that a task needs. Idempotent: dpkg is asked first, and apt
# (update included) runs only when something is missing.
#
#   scripts/install-packages.sh [SET ...]     SET: demo, cross, test (the default), python, bench,
#                                             docs, fuzz
#
# demo: the native build of the library and the tool. cross: what the Windows cross build
# needs (scripts/test installs it first). test: also clang (the sanitizer presets), the Windows cross
# build, the Wine/Xvfb harness, the test libraries, the GStreamer plugin's packages and the
# python set.
# python: what `pip install ./python` needs offline (Debian's setuptools, wheel and numpy) and its
# tests (pytest, mypy). bench: Google Benchmark and OpenCV (about 280
# packages, most of them OpenCV's), installed by scripts/bench. docs: Doxygen. fuzz: clang with libFuzzer (scripts/fuzz).
#
# Measured on 2 cores: nothing missing 0.02 s.
set -euo pipefail

demo_pkgs=(
  build-essential cmake ninja-build pkg-config git dpkg-dev
  libpng-dev libjpeg-dev libtiff-dev zlib1g-dev
  libdeflate-dev # PNG: the fast compression of 16-bit samples
  libcli11-dev # the command-line tool's option parser (header-only)
  nlohmann-json3-dev # the command-line tool's JSON output (header-only)
)
# The Python package: built by Debian's setuptools without build isolation (nothing downloaded),
# tested (pytest) and type-checked (mypy) in a venv that sees these through
# --system-site-packages.
python_pkgs=(python3 python3-pip python3-venv python3-setuptools python3-wheel python3-numpy
  python3-pytest python3-mypy)
# What the Windows cross build needs (the libraries it links are cross-built from Debian's sources
# by scripts/build-windows-deps.sh): the test command installs these first, builds the Windows
# preset while the rest of the test set installs, and builds the Linux presets after.
cross_pkgs=(
  "${demo_pkgs[@]}"
  # the -posix variants, since std::mutex needs the posix thread model
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  nasm       # libjpeg-turbo's SIMD code
  googletest # its sources, cross-built for the Windows tests
)
test_pkgs=(
  "${cross_pkgs[@]}" "${python_pkgs[@]}" clang-format
  # the sanitizer presets build with clang (quicker than g++ with sanitizers; -Wthread-safety
  # checks the lock annotations); the sanitizer runtimes are only a recommendation of clang's, so
  # they are named
  clang libclang-rt-14-dev
  # test libraries; the native preset builds the benchmarks (without OpenCV) as well
  libgtest-dev libgmock-dev libbenchmark-dev
  # the GStreamer plugin (gst/): headers and GstCheck
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev
  libopencv-dev # the OpenCV example: VideoCapture over quorixsrc through OpenCV's GStreamer backend
  # Wine harness. Recommends are skipped, so the pieces of them that the X11 driver loads
  # at run time and Wine's own fonts (dialog layout) are named here.
  wine wine64 fonts-wine
  libxrender1 libxrandr2 libxcursor1 libxi6 libxinerama1 libxcomposite1 libxfixes3 libxxf86vm1
  xvfb xauth x11-utils imagemagick
  xdotool # puts the pointer of the harness's display aside (scripts/wine-env.sh says why)
  fonts-noto-cjk # Japanese dialogs, mapped from "MS UI Gothic" by scripts/wine-env.sh
  ffmpeg # ffprobe: an independent reader of the AVI files; ffmpeg reads the tool's raw frames
  jq     # reads the tool's JSON output
  # the elements the GStreamer plugin's pipeline tests use (videoconvert, appsink; pngenc,
  # jpegenc, avimux, mp4mux, rtpvrawpay, udpsrc/udpsink; x264enc from -ugly), gst-inspect
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-ugly
  gstreamer1.0-tools
  python3-opencv # the Python OpenCV example and its test (Bayer codes), over the same OpenCV
)
bench_pkgs=(libbenchmark-dev libopencv-dev python3) # python3: the ratio table of scripts/bench
docs_pkgs=(doxygen)
fuzz_pkgs=(clang libclang-rt-14-dev) # libFuzzer and its sanitizers, for scripts/fuzz

sets=("$@")
[ ${#sets[@]} -gt 0 ] || sets=(test)
pkgs=()
for set_name in "${sets[@]}"; do
  case $set_name in
    demo) pkgs+=("${demo_pkgs[@]}") ;;
    cross) pkgs+=("${cross_pkgs[@]}") ;;
    test) pkgs+=("${test_pkgs[@]}") ;;
    python) pkgs+=("${python_pkgs[@]}") ;;
    bench) pkgs+=("${bench_pkgs[@]}") ;;
    docs) pkgs+=("${docs_pkgs[@]}") ;;
    fuzz) pkgs+=("${fuzz_pkgs[@]}") ;;
    *) echo "install-packages: unknown set $set_name (demo, cross, test, python, bench, docs, fuzz)" >&2; exit 2 ;;
  esac
done

start=$SECONDS
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)

# One dpkg-query for all: "ii" means installed and configured; unknown names print nothing.
declare -A ok=()
while read -r name status; do
  [[ $status == ii* ]] && ok[$name]=1
done < <(dpkg-query -W -f='${Package} ${db:Status-Abbrev}\n' "${pkgs[@]}" 2>/dev/null || true)
missing=()
for p in "${pkgs[@]}"; do [ -n "${ok[$p]:-}" ] || missing+=("$p"); done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-packages: all ${#pkgs[@]} packages present ($((SECONDS - start)) s)"
  exit 0
fi

echo "install-packages: installing ${#missing[@]} packages: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
# unsafe-io skips dpkg's per-file fsync: about a third less time, and a crash mid-install
# is repaired by simply running this again.
"${sudo[@]}" apt-get install -y -q --no-install-recommends \
  -o Dpkg::Options::=--force-unsafe-io "${missing[@]}"
echo "install-packages: done in $((SECONDS - start)) s"
