#!/usr/bin/env bash
# Wine and Xvfb for the Windows test programs.
#
#   scripts/wine-env.sh prepare  make the Wine prefix if missing; needs no display, so it can
#                                run in the background while the builds run
#   eval "$(scripts/wine-env.sh start)"
#                                prefix, Xvfb on a free display, a persistent wineserver and
#                                one warm-up run; prints the exports (DISPLAY, WINEPREFIX, ...)
#   source scripts/wine-env.sh [start|stop]
#                                the same, exporting into the current shell
#   scripts/wine-env.sh stop     stop the wineserver and Xvfb
#
# The prefix is $QUORIX_WINEPREFIX, by default build/wineprefix of the repository, never the
# user's ~/.wine; scripts/wine-run uses the same one.
# Measured on 2 cores: prepare 9-13 s for a new prefix; start 1.2 s once the prefix is
# there; stop 0.8 s. Under the harness a test program starts in 0.02-0.2 s.

_quorix_wine_env() {
  set -euo pipefail
  local root cmd=${1:-start}
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  local prefix=${QUORIX_WINEPREFIX:-$root/build/wineprefix}
  prefix=${prefix%/}
  export WINEPREFIX=$prefix
  export WINEDEBUG=${WINEDEBUG:--all}
  export WINEDLLOVERRIDES="mscoree,mshtml=" # no .NET or HTML engine install prompts
  local state=$prefix.harness # DISPLAY and Xvfb pid of the running harness
  local log=$prefix.log       # Wine and Xvfb chatter; stdout carries only the exports
  mkdir -p "$(dirname "$prefix")"

  prepare() {
    # One maker at a time: a start waits here for a prefix made in the background.
    exec 9>"$prefix.lock"
    flock 9
    if [ ! -f "$prefix/.quorix-ready" ]; then
      # No display while making it: nothing is drawn, and a user's desktop stays untouched.
      env -u DISPLAY wineboot -i >>"$log" 2>&1
      # Without a window manager every dialog close waited ~2 s for an answer from a
      # managed window; unmanaged windows close at once.
      wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >>"$log" 2>&1
      # The Japanese dialog templates name this font; Noto CJK (fonts-noto-cjk) stands in.
      wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'MS UI Gothic' \
        /d 'Noto Sans CJK JP' /f >>"$log" 2>&1
      wineserver -w
      touch "$prefix/.quorix-ready"
    fi
    exec 9>&-
  }

  exports() {
    local v
    for v in DISPLAY WINEPREFIX WINEDEBUG WINEDLLOVERRIDES; do
      printf 'export %s=%q\n' "$v" "${!v}"
    done
  }

  case $cmd in
  prepare) prepare ;;
  start)
    prepare
    local xpid=
    if [ -f "$state" ]; then
      # shellcheck disable=SC1090
      . "$state"
      if [ -n "$xpid" ] && kill -0 "$xpid" 2>/dev/null; then
        export DISPLAY
        # Exits with 2 when the server is still up, which is the usual case here.
        wineserver -p </dev/null >>"$log" 2>&1 || true
        exports
        return 0
      fi
    fi
    # -displayfd: Xvfb takes the first free display number itself and writes it once it
    # accepts connections, so two harnesses cannot race for one number.
    local dfile=$prefix.display
    : >"$dfile"
    Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$dfile" </dev/null >>"$log" 2>&1 &
    xpid=$!
    local i
    for ((i = 0; i < 100; i++)); do
      [ -s "$dfile" ] && break
      kill -0 "$xpid" 2>/dev/null || break
      sleep 0.1
    done
    if [ ! -s "$dfile" ]; then
      echo "wine-env: Xvfb did not start, see $log" >&2
      kill "$xpid" 2>/dev/null || true
      return 1
    fi
    export DISPLAY=:$(tr -dc 0-9 <"$dfile")
    rm -f "$dfile"
    printf 'DISPLAY=%q\nxpid=%q\n' "$DISPLAY" "$xpid" >"$state"
    # A persistent server: a program starts in 0.02-0.2 s instead of about 1 s. It stays in
    # the background, so it must not hold on to our stdout (a $(...) would wait for it).
    wineserver -p </dev/null >>"$log" 2>&1
    # Without this first run, test discovery against the fresh server hung until its timeout.
    wine cmd /c exit 0 >>"$log" 2>&1
    exports
    ;;
  stop)
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    if [ -f "$state" ]; then
      local xpid=
      # shellcheck disable=SC1090
      . "$state"
      [ -z "$xpid" ] || kill "$xpid" 2>/dev/null || true
      rm -f "$state"
    fi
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
