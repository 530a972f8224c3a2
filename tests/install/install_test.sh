#!/usr/bin/env bash
# install_test.sh BUILD SAMPLE SCRATCH: installs BUILD into a scratch prefix, builds the sample
# program SAMPLE against it with CMake and with pkg-config, runs both on the emulated camera and
# checks the library's SONAME and exported names.
# No pipefail: "producer | grep -q" would fail whenever grep stops reading early.
set -u
build=$1
sample=$2
scratch=$3
rm -rf "$scratch"
mkdir -p "$scratch"
prefix=$scratch/prefix
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1 ||
  { cat "$scratch/install.log"; exit 1; }
libdir=$(dirname "$(find "$prefix" -name 'libQuorixSdk_M41RZ_PLD.so' | head -n 1)")
for path in include/QuorixSdk.h include/QuorixExt.h include/QuorixEmu.h bin/quorix \
  "${libdir#$prefix/}/cmake/QuorixSdk/QuorixSdkConfig.cmake" \
  "${libdir#$prefix/}/pkgconfig/quorixsdk.pc"; do
  [ -e "$prefix/$path" ] || fail "not installed: $path"
done
# The manual page, and the reference wherever Doxygen could build it.
man_page=$prefix/share/man/man1/quorix.1
grep -q '^\.SH SUBCOMMANDS' "$man_page" 2>/dev/null || fail "not installed: the quorix manual page"
if command -v man >/dev/null; then
  MANPATH=$prefix/share/man man quorix 2>/dev/null | grep -q 'trigger' || fail "man quorix"
fi
if command -v doxygen >/dev/null; then
  [ -e "$prefix/share/doc/QuorixSdk/html/no_camera_driver.html" ] ||
    fail "not installed: the HTML reference"
fi

export QUORIX_EMULATION=1 XDG_CONFIG_HOME=$scratch/settings

out=$("$prefix/bin/quorix" list 2>&1)
grep -q 'QuorixM41RZ-PLD_01' <<<"$out" || fail "the installed tool does not run: $out"

# Through the CMake package.
if cmake -S "$sample" -B "$scratch/cmake-build" -DCMAKE_PREFIX_PATH="$prefix" \
  >"$scratch/cmake.log" 2>&1 && cmake --build "$scratch/cmake-build" >>"$scratch/cmake.log" 2>&1; then
  out=$("$scratch/cmake-build/snap" "$scratch/cmake.png" 2>&1)
  grep -q '^saved .*cmake.png (1360 x 1024)' <<<"$out" ||
    fail "the CMake-built consumer did not save its picture: $out"
else
  cat "$scratch/cmake.log"
  fail "the consumer did not build through find_package(QuorixSdk)"
fi

# Through pkg-config.
export PKG_CONFIG_PATH=$libdir/pkgconfig
if cc -o "$scratch/snap-pc" "$sample/snap.c" $(pkg-config --cflags --libs quorixsdk) 2>"$scratch/pc.log"; then
  out=$(LD_LIBRARY_PATH=$libdir "$scratch/snap-pc" "$scratch/pc.png" 2>&1)
  grep -q '^saved ' <<<"$out" || fail "the pkg-config-built consumer did not save its picture: $out"
else
  cat "$scratch/pc.log"
  fail "the consumer did not build through pkg-config"
fi
[ "$(pkg-config --modversion quorixsdk)" = "$(sed -nE 's/^Version: //p' "$libdir/pkgconfig/quorixsdk.pc")" ] ||
  fail "pkg-config version"

# Versioned SONAME, and only the C API exported.
headers=$(objdump -p "$libdir/libQuorixSdk_M41RZ_PLD.so")
grep -qE 'SONAME +libQuorixSdk_M41RZ_PLD\.so\.1$' <<<"$headers" ||
  fail "SONAME is not libQuorixSdk_M41RZ_PLD.so.1: $(grep SONAME <<<"$headers")"
foreign=$(nm -D --defined-only "$libdir/libQuorixSdk_M41RZ_PLD.so" | awk '{print $3}' |
  grep -vE '^(Quorix|QuorixExt|QuorixEmu|QuorixLinux)_' || true)
[ -z "$foreign" ] || fail "exported beyond the C API: $(head -n 5 <<<"$foreign")"

# The GStreamer plugin, when the build made one: installed below the libdir, it loads the
# installed library and gst-inspect-1.0 describes its element from there.
if [ -e "$build/lib/gstreamer-1.0/libgstquorix.so" ]; then
  plugin_dir=$libdir/gstreamer-1.0
  if [ -e "$plugin_dir/libgstquorix.so" ]; then
    out=$(GST_PLUGIN_PATH=$plugin_dir GST_REGISTRY=$scratch/gst-registry.bin \
      gst-inspect-1.0 quorixsrc 2>&1)
    grep -q 'Filename *'"$plugin_dir"'/libgstquorix.so' <<<"$out" ||
      fail "gst-inspect-1.0 does not find the installed plugin: $out"
    loaded=$(ldd "$plugin_dir/libgstquorix.so" | awk '/libQuorixSdk_M41RZ_PLD/ {print $3}')
    [ -n "$loaded" ] && [ "$(realpath "$loaded")" = "$(realpath "$libdir/libQuorixSdk_M41RZ_PLD.so.1")" ] ||
      fail "the installed plugin does not load the installed library but: $loaded"
  else
    fail "not installed: ${plugin_dir#$prefix/}/libgstquorix.so"
  fi
fi

if [ $failures -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed"
