#!/usr/bin/env bash
# quorix_tool_test.sh QUORIX SCRATCH: runs every subcommand and checks what it prints and writes.
set -u
quorix=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch"
export XDG_CONFIG_HOME=$scratch/settings
unset QUORIX_EMULATION
failures=0

fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}
# expect STATUS PATTERN -- command...: exit status and a line of its output (stdout and stderr).
expect() {
  local status=$1 pattern=$2 out
  shift 3
  out=$("$@" 2>&1)
  local got=$?
  [ "$got" -eq "$status" ] || fail "$* exited $got, not $status: $out"
  grep -qE -- "$pattern" <<<"$out" || fail "$* did not print /$pattern/: $out"
}
# The width x height of an image or video as ffprobe reads it.
probe_size() {
  ffprobe -v error -select_streams v:0 -show_entries stream=width,height -of csv=p=0:s=x "$1"
}

expect 0 'Subcommands:' -- "$quorix" --help
for command in list info snap stream record get set reset; do
  expect 0 'Usage:' -- "$quorix" "$command" --help
done
expect 0 'no camera driver found, using one emulated camera' -- "$quorix" list
expect 0 '^ +0 +QuorixM41RZ-PLD_01' -- "$quorix" list
expect 0 '^2 cameras \(emulated\)' -- "$quorix" --emulate 2 list
expect 0 '^sensor +1360 x 1024' -- "$quorix" info
expect 0 "^settings +$XDG_CONFIG_HOME/Velmat/QuorixM41TQPLDSdk/Camera_00" -- "$quorix" info
expect 1 'camera 5: camera not present' -- "$quorix" --camera 5 info

# Pictures: one per colour mode, and a window in other formats.
expect 0 'wrote .*picture-64bit.png' -- "$quorix" snap --all-modes -o "$scratch/picture.png"
for bits in 8 16 24 32 48 64; do
  [ "$(probe_size "$scratch/picture-${bits}bit.png")" = 1360x1024 ] ||
    fail "picture-${bits}bit.png is not a 1360 x 1024 image"
done
for name in window.bmp window.jpg window.tif; do
  expect 0 "wrote .*$name \(.*, 640 x 480," -- "$quorix" snap -m 24 -w 640x480 -o "$scratch/$name"
  [ "$(probe_size "$scratch/$name")" = 640x480 ] || fail "$name is not a 640 x 480 image"
done
expect 0 'wrote .*burst-0003.raw' -- "$quorix" snap -m 8 -n 3 -o "$scratch/burst.raw"
[ "$(stat -c %s "$scratch/burst-0002.raw")" = $((1360 * 1024)) ] || fail "raw file size"
expect 1 'cannot tell the format' -- "$quorix" snap -o "$scratch/picture.xyz"
expect 1 'capture window 2000x100: capture window invalid' -- "$quorix" snap -w 2000x100 -o "$scratch/x.png"

# Numbers that are not finite or out of range are refused before anything runs.
for seconds in nan inf 1e308 -1 0; do
  expect 105 'takes seconds above 0 and at most 86400' -- "$quorix" stream --seconds "$seconds"
done
expect 105 'takes seconds above 0 and at most 86400' -- \
  "$quorix" record --seconds nan -o "$scratch/nan.avi"
[ ! -e "$scratch/nan.avi" ] || fail "record --seconds nan wrote a file"
for window in -2147483648x1 1x-1 99999999999x1 640x480+0 640x480junk; do
  expect 1 "whole numbers from 0 to 2147483647, not ${window//+/\\+}\$" -- \
    "$quorix" snap -w "$window" -o "$scratch/w.png"
done

# A FIFO that nobody reads is refused at once; one with a reader receives the whole picture.
mkfifo "$scratch/fifo.png" "$scratch/fifo.avi"
expect 1 'could not write .*fifo.png' -- timeout 60 "$quorix" snap -o "$scratch/fifo.png"
expect 1 'record .*fifo.avi: file name or file could not be used' -- \
  timeout 60 "$quorix" record -o "$scratch/fifo.avi"
cat "$scratch/fifo.png" >"$scratch/from-fifo.png" &
reader=$!
sleep 0.2  # pacing only: the reader opens the FIFO
expect 0 'wrote .*fifo.png' -- timeout 60 "$quorix" snap -m 24 -o "$scratch/fifo.png"
wait "$reader"
[ "$(probe_size "$scratch/from-fifo.png")" = 1360x1024 ] || fail "the PNG read from a FIFO"

# Streaming: the count asked for, and the statistics summary.
expect 0 '^summary: 12 frames received .* converted 1[2-9]' -- "$quorix" stream --frames 12 --quiet
expect 0 'skipped [0-9]+' -- "$quorix" stream --frames 3 --clock 2
expect 0 '^summary: 4 frames received' -- "$quorix" stream --frames 4 --quiet --every-frame

# A clip: the tool's frame count is what the file holds.
out=$("$quorix" record -s 2 -m 24 -w 320x240 -o "$scratch/clip.avi" 2>&1) || fail "record: $out"
frames=$(sed -nE 's/^wrote .* \(([0-9]+) bytes, ([0-9]+) frames\)$/\2/p' <<<"$out")
read_frames=$(ffprobe -v error -count_frames -select_streams v:0 \
  -show_entries stream=nb_read_frames -of csv=p=0 "$scratch/clip.avi")
[ -n "$frames" ] && [ "$frames" -gt 0 ] && [ "$frames" = "$read_frames" ] ||
  fail "clip: the tool says ${frames:-nothing} frames, ffprobe reads ${read_frames:-nothing}: $out"
[ "$(probe_size "$scratch/clip.avi")" = 320x240 ] || fail "clip is not 320 x 240"

# Settings by name: kept across runs, refused out of range, reset to the defaults.
expect 0 '^gamma +120 ' -- "$quorix" set gamma=120 mirror-h=1
expect 0 '^gamma +120 ' -- "$quorix" get gamma
expect 0 '^mirror-h +1 ' -- "$quorix" get mirror-h
expect 1 'gamma = 999 refused \(0 to 200' -- "$quorix" set gamma=999
expect 1 'takes a whole number' -- "$quorix" set gamma=abc
expect 1 'unknown setting "gammma"' -- "$quorix" get gammma
expect 0 'not kept after this run' -- "$quorix" set color-mode=48
expect 0 'reset to their defaults' -- "$quorix" reset
expect 0 '^gamma +100 ' -- "$quorix" get gamma
expect 0 '^mirror-h +0 ' -- "$quorix" get mirror-h

if [ $failures -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed"
