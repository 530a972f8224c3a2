#!/usr/bin/env bash
# Wine and Xvfb for the Windows test programs.
#
#   scripts/wine-env.sh prepare  make the Wine prefix if missing; needs no display, so it can
#                                run in the background while the builds run
#   eval "$(scripts/wine-env.sh start)"
#                                a run of its own: a copy of the prefix, Xvfb on a free display,
#                                a persistent wineserver and one warm-up run; prints the exports
#                                (DISPLAY, WINEPREFIX, QUORIX_WINE_RUN_PREFIX, ...)
#   source scripts/wine-env.sh [start|stop]
#                                the same, exporting into the current shell
#   scripts/wine-env.sh stop     stop this run's wineserver and Xvfb and remove its prefix copy
#                                (the run named by QUORIX_WINE_RUN_PREFIX from its start)
#
# The prefix is $QUORIX_WINEPREFIX, by default build/wineprefix of the repository, never the
# user's ~/.wine. Every run works in its own copy of it (hard links, made in a few ms) with its
# own wineserver and display, so runs side by side, in one checkout or several, never share a
# server, a registry or a display, and one run's stop leaves the others alone. A run whose shell
# has gone without a stop is cleaned up by the next start. scripts/wine-run uses the run's copy
# while QUORIX_WINE_RUN_PREFIX is set, else the prefix itself.
# Measured on 2 cores: prepare 9-13 s for a new prefix; start 1.2 s once the prefix is
# there; stop 0.8 s. Under the harness a test program starts in 0.02-0.2 s.

_quorix_wine_env() {
  set -euo pipefail
  local root cmd=${1:-start}
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  local prefix=${QUORIX_WINEPREFIX:-$root/build/wineprefix}
  prefix=${prefix%/}
  export WINEDEBUG=${WINEDEBUG:--all}
  export WINEDLLOVERRIDES="mscoree,mshtml=" # no .NET or HTML engine install prompts
  local runs=$prefix.runs     # one folder per run: its prefix copy and its state
  local log=$prefix.log       # Wine and Xvfb chatter; stdout carries only the exports
  mkdir -p "$(dirname "$prefix")"

  # Wine without address randomisation, as scripts/wine-run starts it (the reason is there).
  unrandomised() {
    if setarch "$(uname -m)" -R true 2>/dev/null; then
      setarch "$(uname -m)" -R "$@"
    else
      "$@"
    fi
  }

  prepare() {
    # One maker at a time: a start waits here for a prefix made in the background.
    exec 9>"$prefix.lock"
    flock 9
    if [ ! -f "$prefix/.quorix-ready" ]; then
      export WINEPREFIX=$prefix
      # No display while making it: nothing is drawn, and a user's desktop stays untouched.
      unrandomised env -u DISPLAY wineboot -i >>"$log" 2>&1
      # Without a window manager every dialog close waited ~2 s for an answer from a
      # managed window; unmanaged windows close at once.
      unrandomised wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >>"$log" 2>&1
      # The Japanese dialog templates name this font; Noto CJK (fonts-noto-cjk) stands in.
      unrandomised wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'MS UI Gothic' \
        /d 'Noto Sans CJK JP' /f >>"$log" 2>&1
      wineserver -w
      touch "$prefix/.quorix-ready"
    fi
    exec 9>&-
  }

  # Ends one run: its wineserver (only the server of its own prefix copy), its Xvfb, its folder.
  end_run() {
    local run=$1 xpid=
    [ -d "$run" ] || return 0
    WINEPREFIX=$run/prefix wineserver -k 2>/dev/null || true
    WINEPREFIX=$run/prefix wineserver -w 2>/dev/null || true
    if [ -f "$run/state" ]; then
      # shellcheck disable=SC1091
      . "$run/state"
      [ -z "$xpid" ] || kill "$xpid" 2>/dev/null || true
    fi
    rm -rf "$run"
  }

  # Runs whose shell has ended without a stop.
  end_abandoned_runs() {
    local run owner
    for run in "$runs"/*/; do
      [ -d "$run" ] || continue
      run=${run%/}
      owner=$(cat "$run/owner" 2>/dev/null || echo 0)
      if [ "$owner" -gt 0 ] 2>/dev/null && ! kill -0 "$owner" 2>/dev/null; then end_run "$run"; fi
    done
  }

  exports() {
    local v
    for v in DISPLAY WINEPREFIX QUORIX_WINE_RUN_PREFIX WINEDEBUG WINEDLLOVERRIDES; do
      printf 'export %s=%q\n' "$v" "${!v}"
    done
  }

  case $cmd in
  prepare) prepare ;;
  start)
    prepare
    end_abandoned_runs
    mkdir -p "$runs"
    local run
    run=$(mktemp -d "$runs/run-XXXXXX")
    # The shell that asked for the run (eval "$(...)" and source both leave it as our parent).
    echo "$PPID" >"$run/owner"
    # Hard links cost nothing; the files Wine rewrites in place (the registry is rewritten
    # through a new file, the profile files are not) get copies of their own.
    cp -al "$prefix" "$run/prefix"
    local f
    for f in "$run"/prefix/drive_c/windows/*.ini; do
      [ -f "$f" ] && cp --remove-destination "$prefix/${f#"$run"/prefix/}" "$f"
    done
    for f in "$run"/prefix/*.reg; do
      [ -f "$f" ] && cp --remove-destination "$prefix/${f#"$run"/prefix/}" "$f"
    done
    export WINEPREFIX=$run/prefix QUORIX_WINE_RUN_PREFIX=$run/prefix
    # -displayfd: Xvfb takes the first free display number itself and writes it once it
    # accepts connections, so two runs cannot race for one number. -noreset: the display keeps
    # its state (the pointer's place below) while no program is connected.
    local dfile=$run/display xpid width=1600 height=1200
    : >"$dfile"
    Xvfb -displayfd 3 -screen 0 "${width}x${height}x24" -nolisten tcp -noreset 3>"$dfile" </dev/null >>"$log" 2>&1 &
    xpid=$!
    printf 'xpid=%q\n' "$xpid" >"$run/state"
    local i
    for ((i = 0; i < 100; i++)); do
      [ -s "$dfile" ] && break
      kill -0 "$xpid" 2>/dev/null || break
      sleep 0.1
    done
    if [ ! -s "$dfile" ]; then
      echo "wine-env: Xvfb did not start, see $log" >&2
      end_run "$run"
      return 1
    fi
    export DISPLAY=:$(tr -dc 0-9 <"$dfile")
    # The pointer goes to the bottom-right corner, where no test opens a window. Xvfb starts
    # it in the middle, over every centred dialog, so each dialog got WM_SETCURSOR while first
    # shown, and Wine 8's X11 driver then made the cursor through a round trip on the display
    # connection that all threads share. With two dialogs opening on two threads, an X error of
    # the other thread's request could arrive in that round trip; libX11 1.8 then waits for the
    # display lock that the other thread holds while it waits for the reply that the first
    # thread was to hand it: both hang (1 run in about 100 of the two-camera dialog test).
    xdotool mousemove $((width - 1)) $((height - 1)) >>"$log" 2>&1 ||
      echo "wine-env: xdotool could not move the pointer aside; dialog tests may hang, see $log" >&2
    # A persistent server: a program starts in 0.02-0.2 s instead of about 1 s. It stays in
    # the background, so it must not hold on to our stdout (a $(...) would wait for it).
    wineserver -p </dev/null >>"$log" 2>&1
    # Without this first run, test discovery against the fresh server hung until its timeout.
    unrandomised wine cmd /c exit 0 >>"$log" 2>&1
    exports
    ;;
  stop)
    local run=${QUORIX_WINE_RUN_PREFIX:-}
    if [ -n "$run" ] && [ "$(dirname "$run")" != "$runs" ] && [ "$(dirname "$(dirname "$run")")" = "$runs" ]; then
      end_run "$(dirname "$run")"
    elif [ -z "$run" ]; then
      echo "wine-env: no run to stop (QUORIX_WINE_RUN_PREFIX is not set)" >&2
    fi
    end_abandoned_runs
    ;;
  *)
    echo "usage: $0 [prepare|start|stop]" >&2
    return 2
    ;;
  esac
}

if [ "${BASH_SOURCE[0]}" != "$0" ]; then
  # Sourced: run in a child shell, so that set -e and the helpers stay out of the caller's
  # shell, and take over its exports. Without arguments "$@" would be the caller's own.
  case ${1:-} in prepare | start | stop) _quorix_wine_cmd=$1 ;; *) _quorix_wine_cmd=start ;; esac
  _quorix_wine_out=$(bash "${BASH_SOURCE[0]}" "$_quorix_wine_cmd") && eval "$_quorix_wine_out"
  unset _quorix_wine_out _quorix_wine_cmd
  unset -f _quorix_wine_env
else
  _quorix_wine_env "$@"
fi
