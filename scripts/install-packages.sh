#!/usr/bin/env bash
# Installs the Debian 12 packages for the native build, the Windows cross build and the
# Wine/Xvfb test harness, and any further packages named as arguments (scripts/fuzz names clang).
# Idempotent: dpkg is asked first, and apt (update included) runs only when something is missing.
#
# Measured on 2 cores: nothing missing 0.02 s; 70 s on a fresh minimal Debian 12 that has
# the compilers already (about 280 packages, most of them OpenCV's, for the benchmarks).
set -euo pipefail

pkgs=(
  build-essential cmake ninja-build pkg-config git dpkg-dev clang-format
  # Windows cross build; the -posix variants, since std::mutex needs the posix thread model
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  nasm # libjpeg-turbo's SIMD code
  # Wine harness. Recommends are skipped, so the pieces of them that the X11 driver loads
  # at run time and Wine's own fonts (dialog layout) are named here.
  wine wine64 fonts-wine
  libxrender1 libxrandr2 libxcursor1 libxi6 libxinerama1 libxcomposite1 libxfixes3 libxxf86vm1
  xvfb xauth x11-utils imagemagick
  fonts-noto-cjk # Japanese dialogs, mapped from "MS UI Gothic" by scripts/wine-env.sh
  # native libraries and test tools
  googletest libgtest-dev libgmock-dev libbenchmark-dev libopencv-dev
  libpng-dev libjpeg-dev libtiff-dev zlib1g-dev
  ffmpeg # ffprobe: an independent reader of the AVI files
  "$@"
)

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
