#!/usr/bin/env bash
# quorix_tool_test.sh QUORIX SCRATCH SOURCE_DIR [PART]: runs the subcommands of one part (basics,
# capture, settings, trigger; all when none is named) and checks what they print and write. The
# parts are independent, so ctest runs them side by side.
set -u
quorix=$1
scratch=$2
source_dir=$3
part=${4:-all}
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
json() { # json FILTER -- command...: jq's answer to FILTER over the command's stdout
  local filter=$1
  shift 2
  local out
  out=$("$@" 2>/dev/null) || { fail "$* exited $?"; return; }
  jq -er "$filter" <<<"$out" || fail "$* printed no JSON with $filter: $out"
}
# The width x height of an image or video as ffprobe reads it.
probe_size() {
  ffprobe -v error -select_streams v:0 -show_entries stream=width,height -of csv=p=0:s=x "$1"
}

# Help, manual, list and info; pictures; numbers and FIFOs refused.
check_basics() {
  expect 0 'Subcommands:' -- "$quorix" --help
  for command in list info snap stream trigger record get set reset; do
    expect 0 'Usage:' -- "$quorix" "$command" --help
  done
  version=$(sed -nE 's/^project\(QuorixSdk VERSION ([0-9.]+).*/\1/p' "$source_dir/CMakeLists.txt")
  expect 0 "^quorix $version\$" -- "$quorix" --version
  expect 0 "^library $version\$" -- "$quorix" --version
  expect 106 'subcommand is required' -- "$quorix"
  # The manual page comes from the same definitions as --help: every option of --help is in it.
  man_page=$("$quorix" --man)
  for command in "" stream trigger; do
    for option in $("$quorix" $command --help | grep -oE -- '--[a-z][a-z-]+' | sort -u); do
      grep -qF -- "${option//-/\\-}" <<<"$man_page" || fail "man page lacks $command $option"
    done
  done
  if command -v man >/dev/null; then
    man -l - <<<"$man_page" 2>&1 | grep -q 'SUBCOMMANDS' || fail "man cannot read the man page"
  fi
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
}

# Streams, bursts and clips, to files and to pipes.
check_capture() {
  # Streaming: the count asked for, and the statistics summary.
  expect 0 '^summary: 12 frames received .* converted 1[2-9]' -- "$quorix" stream --frames 12 --quiet
  expect 0 'skipped [0-9]+' -- "$quorix" stream --frames 3 --clock 2
  expect 0 '^summary: 4 frames received' -- "$quorix" stream --frames 4 --quiet --every-frame
  expect 0 '^sequence: 1 to [0-9]+, [0-9]+ gaps; lost [0-9]+ \(no free buffer' -- \
    "$quorix" stream --frames 6 --quiet

  # A burst through the frame queue: consecutive frames, one file each, numbered by the pattern.
  burst_losses='0 gaps, 0 frames lost'
  [ -n "${QUORIX_TOOL_TEST_SLOW:-}" ] && burst_losses='[0-9]+ gaps, [0-9]+ frames lost'
  expect 0 "^sequence [0-9]+ to [0-9]+: $burst_losses" -- \
    "$quorix" snap -m 16 -w 320x240 -n 5 --every-frame -o "$scratch/burst-%03d.png"
  for i in 001 002 003 004 005; do
    [ "$(probe_size "$scratch/burst-$i.png")" = 320x240 ] || fail "burst-$i.png is not 320 x 240"
  done
  expect 1 'one number field' -- "$quorix" snap -n 2 -o "$scratch/bad-%s.png"

  # A clip: the tool's frame count is what the file holds.
  out=$("$quorix" record -s 2 -m 24 -w 320x240 -o "$scratch/clip.avi" 2>&1) || fail "record: $out"
  frames=$(sed -nE 's/^wrote .* \(([0-9]+) bytes, ([0-9]+) frames\)$/\2/p' <<<"$out")
  read_frames=$(ffprobe -v error -count_frames -select_streams v:0 \
    -show_entries stream=nb_read_frames -of csv=p=0 "$scratch/clip.avi")
  [ -n "$frames" ] && [ "$frames" -gt 0 ] && [ "$frames" = "$read_frames" ] ||
    fail "clip: the tool says ${frames:-nothing} frames, ffprobe reads ${read_frames:-nothing}: $out"
  [ "$(probe_size "$scratch/clip.avi")" = 320x240 ] || fail "clip is not 320 x 240"
  written=$(sed -nE 's/.* ([0-9]+) frames written of ([0-9]+) captured$/\1/p' <<<"$out" | tail -n 1)
  [ "$written" = "$frames" ] || fail "clip: progress says ${written:-nothing} written, file $frames"

  # A picture to a pipe, also in the formats that are completed by seeking back; only its bytes on
  # standard output.
  for target in - /dev/stdout; do
    for format in bmp tiff png; do
      "$quorix" snap -f $format -m 24 -w 320x240 -o $target 2>"$scratch/piped.log" |
        cat >"$scratch/piped.$format"
      [ "$(probe_size "$scratch/piped.$format")" = 320x240 ] ||
        fail "snap -f $format -o $target | cat: $(cat "$scratch/piped.log")"
    done
  done
  expect 1 'takes one picture' -- "$quorix" snap -n 2 -f png -o -

  # A clip to a pipe: whole, with the frames the tool counted, whichever name stdout has.
  for target in - /dev/stdout; do
    "$quorix" record -s 1 -m 24 -w 320x240 -o $target 2>"$scratch/piped.log" | cat >"$scratch/piped.avi"
    piped_said=$(sed -nE 's/^wrote .* \(([0-9]+) bytes, ([0-9]+) frames\)$/\2/p' "$scratch/piped.log")
    piped_read=$(ffprobe -v error -count_frames -select_streams v:0 \
      -show_entries stream=nb_read_frames -of csv=p=0 "$scratch/piped.avi")
    [ -n "$piped_said" ] && [ "$piped_said" -gt 0 ] && [ "$piped_said" = "$piped_read" ] ||
      fail "record -o $target | cat: ${piped_said:-no} frames said, ${piped_read:-none} read: $(cat "$scratch/piped.log")"
  done

  # Interrupted, a clip is finished all the same: whole, with the duration it was recorded for.
  "$quorix" record -s 30 -m 24 -w 320x240 -o "$scratch/cut.avi" >"$scratch/cut.log" 2>&1 &
  recorder=$!
  for _ in $(seq 100); do grep -q 'frames written of [1-9]' "$scratch/cut.log" && break; sleep 0.1; done
  kill -INT "$recorder"
  wait "$recorder" || fail "interrupted record exited $?: $(cat "$scratch/cut.log")"
  cut_frames=$(sed -nE 's/^wrote .* \(([0-9]+) bytes, ([0-9]+) frames\)$/\2/p' "$scratch/cut.log")
  read_cut=$(ffprobe -v error -count_frames -select_streams v:0 \
    -show_entries stream=nb_read_frames -of csv=p=0 "$scratch/cut.avi")
  cut_seconds=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$scratch/cut.avi")
  [ -n "$cut_frames" ] && [ "$cut_frames" = "$read_cut" ] ||
    fail "interrupted clip: ${cut_frames:-no} frames said, ${read_cut:-none} read"
  # A clip cut after its first frame lasts that frame's interval (0.1 s on a slow machine): any
  # length above none and below the 30 s asked for shows a finished file.
  awk -v d="${cut_seconds:-0}" 'BEGIN { exit !(d > 0 && d < 29) }' ||
    fail "interrupted clip lasts ${cut_seconds:-nothing} s"
}

# Settings by name, JSON for scripts, the clock and the exposure.
check_settings() {
  # Settings by name: kept across runs, refused out of range, reset to the defaults.
  expect 0 '^gamma +120 ' -- "$quorix" set gamma=120 mirror-h=1
  expect 0 '^gamma +120 ' -- "$quorix" get gamma
  expect 0 '^mirror-h +1 ' -- "$quorix" get mirror-h
  expect 1 'gamma = 999 refused \(0 to 200' -- "$quorix" set gamma=999
  expect 1 'takes a whole number' -- "$quorix" set gamma=abc
  expect 1 'unknown setting "gammma"' -- "$quorix" get gammma
  expect 0 'not kept after this run' -- "$quorix" set bayer-gain-auto=1
  expect 0 '^color-mode +48 ' -- "$quorix" set color-mode=48
  expect 0 '^color-mode +48 ' -- "$quorix" get color-mode
  expect 0 '^color-mode +24 ' -- "$quorix" set color-mode=24
  expect 0 'reset to their defaults' -- "$quorix" reset
  expect 0 '^gamma +100 ' -- "$quorix" get gamma
  expect 0 '^mirror-h +0 ' -- "$quorix" get mirror-h

  # Scripts read JSON: the documented keys of list, info, get, stream and trigger.
  [ "$(json '.cameras[0].name' -- "$quorix" list --json)" = QuorixM41RZ-PLD_01 ] || fail "list --json"
  [ "$(json '.count' -- "$quorix" --emulate 3 list --json)" = 3 ] || fail "list --json count"
  [ "$(json '[.sensor.width, .window.width, .color_mode_bits] | join(" ")' -- "$quorix" info --json)" \
    = "1360 1360 24" ] || fail "info --json sensor, window and colour mode"
  [ "$(json '.gamma' -- "$quorix" get --json gamma)" = 100 ] || fail "get --json gamma"
  [ "$(json 'keys | length' -- "$quorix" get --json)" -gt 20 ] || fail "get --json: all settings"
  [ "$(json '[.frames, .last_sequence >= .first_sequence] | join(" ")' -- \
    "$quorix" stream --frames 5 --json)" = "5 true" ] || fail "stream --json"

  # The clock the capture uses: the stored one (high on a first run), shown the same by info, get
  # and the stream; set stores it for the next run. The camera's pace follows it (sequence numbers
  # over arrival times, so a busy machine that passes frames over does not change it): about 28.5
  # frames per second at 40 MHz, 8.5 at 12 MHz (a busy machine reads some frames late: a margin).
  [ "$(json '.clock.mhz' -- "$quorix" info --json)" = 40 ] || fail "first-run clock is not 40 MHz"
  expect 0 '^clock +2 ' -- "$quorix" get clock
  high=$(json '[.clock.mhz, .camera_fps] | join(" ")' -- "$quorix" stream -m 8 --frames 20 --json)
  expect 0 '^clock +1 ' -- "$quorix" set clock=1
  expect 0 '^clock +1 ' -- "$quorix" get clock
  half=$(json '[.clock.mhz, .camera_fps] | join(" ")' -- "$quorix" stream -m 8 --frames 8 --json)
  read -r high_mhz high_fps <<<"$high"
  read -r half_mhz half_fps <<<"$half"
  [ "$high_mhz $half_mhz" = "40 12" ] || fail "stream clocks: $high_mhz and $half_mhz MHz"
  [ -n "${QUORIX_TOOL_TEST_SLOW:-}" ] ||
    awk -v h="${high_fps:-0}" -v l="${half_fps:-0}" 'BEGIN { exit !(l > 6.5 && l < 10 && h > 2.2 * l && h < 3.7 * l) }' ||
    fail "frame rates: ${high_fps:-none} fps at 40 MHz, ${half_fps:-none} fps at 12 MHz"
  # This run's --clock overrides the stored one without changing it.
  [ "$(json '.clock.mhz' -- "$quorix" stream --frames 2 --clock 0 --json)" = 24 ] ||
    fail "stream --clock 0 does not run at 24 MHz"
  expect 0 '^clock +1 ' -- "$quorix" get clock
  # Each camera keeps its own: a second camera's clock is stored and used for it alone.
  expect 0 '^clock +0 ' -- "$quorix" --emulate 2 --camera 1 set clock=0
  expect 0 '^clock +0 ' -- "$quorix" --emulate 2 --camera 1 get clock
  [ "$(json '.clock.mhz' -- "$quorix" --emulate 2 --camera 1 stream --frames 2 --json)" = 24 ] ||
    fail "the second camera does not stream at its stored 24 MHz"
  expect 0 '^clock +1 ' -- "$quorix" --emulate 2 get clock
  # Exposure in microseconds for the clock that will be used (12 MHz: 134 lines of 149 us, so the
  # shutter counts 1070 - 134); the shutter runs backwards.
  expect 0 '^exposure-us +20[0-9]{3} ' -- "$quorix" set exposure-us=20100
  expect 0 '^shutter +936 ' -- "$quorix" get shutter
  out=$("$quorix" set clock=2 2>&1)
  grep -qE '^exposure-us +6[0-9]{3} ' <<<"$out" || fail "set clock=2 shows no exposure at 40 MHz: $out"
  expect 0 '^shutter +3 .*larger is a shorter exposure' -- "$quorix" set shutter=3
  shutter3=$(json '.exposure_us' -- "$quorix" info --json)
  expect 0 '^shutter +1070 ' -- "$quorix" set shutter=1070
  shutter1070=$(json '.exposure_us' -- "$quorix" info --json)
  [ "${shutter3:-0}" -gt "${shutter1070:-0}" ] || fail "shutter 3 gives ${shutter3:-?} us, 1070 ${shutter1070:-?} us"
  expect 1 'now "exposure-us"' -- "$quorix" set exposure=64
  expect 0 'reset to their defaults' -- "$quorix" reset
}

# Trigger capture and raw frames on standard output.
check_trigger() {
  # Trigger capture: a software trigger on the emulated camera, the count asked for.
  expect 0 '^triggered: 3 of 3 frames' -- "$quorix" trigger -n 3 -m 8 -w 320x240
  [ "$(json '[.frames, .software_trigger, .records[2].sequence > .records[0].sequence] | join(" ")' \
    -- "$quorix" trigger --count 3 --json)" = "3 true true" ] || fail "trigger --json"

  # Raw frames on standard output, read by ffmpeg: as many frames as sent, the same pixels.
  raw_frames=6
  "$quorix" stream --frames $raw_frames --every-frame -m 8 --raw - 2>"$scratch/raw.log" |
    tee "$scratch/sent.gray" |
    ffmpeg -v error -f rawvideo -pixel_format gray -video_size 1360x1024 -i - \
      -f rawvideo -pix_fmt gray -y "$scratch/read.gray" 2>>"$scratch/raw.log" ||
    fail "stream --raw - | ffmpeg: $(cat "$scratch/raw.log")"
  [ "$(stat -c %s "$scratch/read.gray")" = $((raw_frames * 1360 * 1024)) ] ||
    fail "ffmpeg read $(stat -c %s "$scratch/read.gray") bytes, not $raw_frames frames"
  cmp -s "$scratch/sent.gray" "$scratch/read.gray" || fail "ffmpeg's pixels differ from the tool's"
  # Each raw 8-bit frame carries the camera's sequence number in its first pixels: consecutive.
  sequences=$(for i in $(seq 0 $((raw_frames - 1))); do
    od -An -tu4 -j $((i * 1360 * 1024)) -N4 "$scratch/read.gray"
  done | tr -s ' \n' ' ')
  awk -v s="$sequences" 'BEGIN { n = split(s, a, " "); for (i = 2; i <= n; ++i) if (a[i] != a[i-1] + 1) exit 1; exit n != '$raw_frames' }' ||
    fail "raw frames are not consecutive: $sequences"
  grep -q 'raw frames: 1360x1024 gray, 1392640 bytes each' "$scratch/raw.log" ||
    fail "stream --raw did not describe its frames: $(cat "$scratch/raw.log")"
  # A reader that stops early ends the stream without a file error.
  "$quorix" stream --frames 50 -m 24 --raw /dev/stdout 2>"$scratch/early.log" | head -c 1000 >/dev/null
  grep -q 'closed by its reader' "$scratch/early.log" || fail "early reader: $(cat "$scratch/early.log")"
}

case $part in
  basics | capture | settings | trigger) "check_$part" ;;
  all) for p in basics capture settings trigger; do "check_$p"; done ;;
  *) echo "unknown part $part"; exit 2 ;;
esac

if [ $failures -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed"
