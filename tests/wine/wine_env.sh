# Sourced by the wine tests: a fresh 64-bit wine prefix and, for windows, a
# display of its own, both inside the caller's work folder and gone with it.
#
#   wine_begin [display]    the work folder $work, gone at exit with the
#                           prefix's server and the display; the display
#                           first when asked (the prefix's programs, the
#                           console too, then know it from their start),
#                           then the prefix
#   wine_prefix WORK        a new prefix WORK/prefix, booted (about 7 s)
#   wine_display WORK       an Xvfb display of its own for the windows
#   wine_end                ends the prefix's wine server and the display
#   report NAME WHY         a case's line; failed is 1 once one has failed
#
# Wine tells nothing of its own (WINEDEBUG=-all) and loads no .NET or
# HTML engine. A program that this wine cannot run as 64-bit exits 0
# silently, so the tests compare output, never only an exit code.

wine_begin() {
  work="$(mktemp -d)"
  trap 'wine_end; rm -rf "$work"' EXIT
  if [ "${1:-}" = display ]; then wine_display "$work"; fi
  wine_prefix "$work"
}

wine_prefix() {
  export WINEPREFIX="$1/prefix" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  wine wineboot -i >/dev/null 2>&1
}

wine_display() {
  local n
  for n in $(seq 90 189); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >"$1/xvfb.log" 2>&1 &
    WINE_XVFB=$!
    export DISPLAY=":$n"
    local tries
    for tries in $(seq 50); do
      [ -e "/tmp/.X11-unix/X$n" ] && return 0
      kill -0 "$WINE_XVFB" 2>/dev/null || break
      sleep 0.1
    done
  done
  echo "no display could be started" >&2
  return 1
}

wine_end() {
  wineserver -k 2>/dev/null || true
  [ -n "${WINE_XVFB:-}" ] && kill "$WINE_XVFB" 2>/dev/null || true
}

# report NAME WHY: one line per case, "ok   NAME" when WHY is empty, else
# "FAIL NAME: WHY", which sets failed to 1 (the script's exit code).
failed=0
report() {
  if [ -n "$2" ]; then
    echo "FAIL $1: $2"
    failed=1
  else
    echo "ok   $1"
  fi
}
