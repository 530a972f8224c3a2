#!/usr/bin/env bash
# Cross-builds the static Windows x64 libraries that the SDK's Windows build links:
# zlib, libdeflate, libpng, libjpeg-turbo (with its SIMD code), libtiff (JPEG and Deflate codecs)
# and GoogleTest, into .deps/mingw-w64 of the repository, with the project's toolchain file.
# Debian ships none of the image libraries for mingw, so they come from Debian's own source
# packages, with Debian's patches: the version of the installed Linux -dev package when the
# archive still serves it, else the newest one that downloads.
#
# The work is skipped when .deps/mingw-w64/.stamp records the same inputs (this script,
# the toolchain file, compiler, nasm, cmake, googletest and the Linux -dev package versions).
#
# Needs scripts/install-packages.sh first, and the Debian archive (sources are fetched).
# Measured on 2 cores from scratch: sources 5 s, zlib 2 s, libpng 9 s, libjpeg-turbo 8 s,
# libtiff 19 s, GoogleTest 14 s: 56 s in all (79 s with another build sharing the cores);
# when current, 0.02 s.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
prefix=$root/.deps/mingw-w64
work=$root/.deps/work
logs=$root/.deps/logs
toolchain=$root/cmake/mingw-w64-x86_64.toolchain.cmake
jobs=2

# Source package <- the Linux -dev package whose installed version picks the source version.
sources=(zlib:zlib1g-dev libdeflate:libdeflate-dev libpng1.6:libpng-dev
  libjpeg-turbo:libjpeg62-turbo-dev tiff:libtiff-dev)

inputs() {
  sha256sum "${BASH_SOURCE[0]}" "$toolchain" | awk '{print $1}'
  dpkg-query -W -f='${Package} ${Version}\n' g++-mingw-w64-x86-64-posix nasm cmake googletest \
    zlib1g-dev libdeflate-dev libpng-dev libjpeg62-turbo-dev libtiff-dev
}

stamp=$prefix/.stamp
key=$(inputs) || { echo "build-windows-deps: run scripts/install-packages.sh first" >&2; exit 1; }
if [ -f "$stamp" ] && [ "$key" = "$(cat "$stamp")" ]; then
  echo "build-windows-deps: $prefix is current"
  exit 0
fi

usec() { echo "${EPOCHREALTIME/./}"; }
t0=$(usec)
lap=$t0
timing() {
  local now
  now=$(usec)
  printf 'build-windows-deps: %-14s %4d.%d s\n' "$1" $(((now - lap) / 1000000)) $(((now - lap) / 100000 % 10))
  lap=$now
}
# Quiet steps; the log is shown only when one fails.
run() {
  local name=$1
  shift
  if ! "$@" >>"$logs/$name.log" 2>&1; then
    echo "build-windows-deps: '$*' failed; end of $logs/$name.log:" >&2
    tail -n 40 "$logs/$name.log" >&2
    exit 1
  fi
}

rm -rf "$prefix" "$work" "$logs"
mkdir -p "$prefix" "$work/apt/lists/partial" "$work/apt/cache" "$work/apt/sources.list.d" \
  "$work/src" "$logs"

# A private apt setup with deb-src copies of the configured archive entries: the system's
# apt configuration stays as it is, and only the source indexes are fetched.
apt=$work/apt
for f in /etc/apt/sources.list.d/*.sources; do
  [ -e "$f" ] && sed 's/^Types:.*/Types: deb-src/' "$f" >"$apt/sources.list.d/${f##*/}"
done
{ grep -hs '^deb ' /etc/apt/sources.list /etc/apt/sources.list.d/*.list || true; } |
  sed 's/^deb /deb-src /' >"$apt/sources.list"
aptopts=(-q -o "Dir::Etc::sourcelist=$apt/sources.list" -o "Dir::Etc::sourceparts=$apt/sources.list.d"
  -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache")
# apt's download sandbox user cannot write into root's folders.
[ "$(id -u)" -ne 0 ] || aptopts+=(-o APT::Sandbox::User=root)
run apt apt-get "${aptopts[@]}" update

# The installed Linux version first; then what the archive lists, newest first, since some
# security-pool .dsc files answer 404.
fetch() {
  local src=$1 bin=$2 want v
  want=$(dpkg-query -W -f='${source:Version}' "$bin")
  for v in $({ echo "$want"; apt-cache "${aptopts[@]}" madison "$src" |
    awk -F' [|] ' '{print $2}' | sort -Vr; } | awk '!seen[$0]++'); do
    if (cd "$work/src" && apt-get "${aptopts[@]}" source --download-only "$src=$v") \
      >>"$logs/sources.log" 2>&1; then
      run sources dpkg-source -x "$work/src/${src}_${v#*:}.dsc" "$work/src/$src"
      echo "$src $v" >>"$work/built-versions"
      return
    fi
  done
  echo "build-windows-deps: no source of $src could be downloaded, see $logs/sources.log" >&2
  exit 1
}
for s in "${sources[@]}"; do fetch "${s%%:*}" "${s#*:}"; done
timing sources

# configure NAME SOURCE-DIR [CMAKE-OPTIONS...]
configure() {
  local name=$1 src=$2
  shift 2
  run "$name" cmake -S "$src" -B "$work/build/$name" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF "$@"
}
build() {
  run "$1" cmake --build "$work/build/$1" -j "$jobs" ${2:+--target "$2"}
}
install_into_prefix() {
  run "$1" cmake --install "$work/build/$1"
}

# Only the static target: the DLL target wants win32/zlib1.rc, which Debian's tarball lacks.
# The configured zconf.h lives in the build folder.
configure zlib "$work/src/zlib"
build zlib zlibstatic
mkdir -p "$prefix/lib" "$prefix/include"
cp "$work/build/zlib/libzlibstatic.a" "$prefix/lib/libz.a"
cp "$work/src/zlib/zlib.h" "$work/build/zlib/zconf.h" "$prefix/include/"
timing zlib

# libdeflate 1.14 builds with its own Makefile, which knows mingw by the compiler's target and
# then names the static library libdeflatestatic.lib. Measured: 7 s.
run libdeflate make -C "$work/src/libdeflate" -j "$jobs" CC=x86_64-w64-mingw32-gcc-posix \
  AR=x86_64-w64-mingw32-ar libdeflatestatic.lib
cp "$work/src/libdeflate/libdeflatestatic.lib" "$prefix/lib/libdeflate.a"
cp "$work/src/libdeflate/libdeflate.h" "$prefix/include/"
timing libdeflate

configure libpng "$work/src/libpng1.6" -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
build libpng
install_into_prefix libpng
timing libpng

# Without nasm the SIMD code would be dropped silently; REQUIRE_SIMD makes that an error.
configure libjpeg-turbo "$work/src/libjpeg-turbo" -DENABLE_SHARED=OFF -DWITH_TURBOJPEG=OFF \
  -DREQUIRE_SIMD=ON -DCMAKE_ASM_NASM_COMPILER=nasm
build libjpeg-turbo
install_into_prefix libjpeg-turbo
timing libjpeg-turbo

# JPEG and Deflate from the libraries built here, plus libtiff's built-in codecs; the other
# external codecs off, so that no library of the sysroot is picked up by chance.
configure libtiff "$work/src/tiff" -Dtiff-tools=OFF -Dtiff-tests=OFF -Dtiff-contrib=OFF \
  -Dtiff-docs=OFF -Dcxx=OFF -Dzlib=ON -Djpeg=ON -Dold-jpeg=OFF -Djpeg12=OFF -Dpixarlog=OFF \
  -Dlibdeflate=OFF -Djbig=OFF -Dlerc=OFF -Dlzma=OFF -Dzstd=OFF -Dwebp=OFF
build libtiff
install_into_prefix libtiff
timing libtiff

configure googletest /usr/src/googletest -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON
build googletest
install_into_prefix googletest
timing googletest

cp "$work/built-versions" "$prefix/.versions"
rm -rf "$work"
echo "$key" >"$stamp"
lap=$t0
timing total
