#!/usr/bin/env bash
# Runs the Windows tarn.exe under wine on the console cases and compares each
# with the Linux build on the same case: standard output byte for byte, the
# exit code, and the file a case SAVEs. A program that wine cannot run as
# 64-bit exits 0 and prints nothing, so output is always compared, and the
# Linux output must not be empty.
#
#   tests/wine/run_wine.sh [WINDOWS_BUILD [LINUX_BUILD]]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
win="$(cd "${1:-$root/build-windows}" && pwd)"
linux="$(cd "${2:-$root/build}" && pwd)"

# Each case: the input under cases/, its exit code (the shell sees the low
# byte: 300 BYE ends with 44) and the file it writes, if any. crlf: the
# arithmetic input with CR LF line ends, which must reach the image as they
# are.
cases=(
  "arithmetic 0"
  "crlf 0"
  "faults 0"
  "save 0 saved.exe"
  "bye3 3"
  "bye300 44"
  "end_of_input 0"
)

work="$(mktemp -d)"
export WINEPREFIX="$work/prefix" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
  wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
wine wineboot -i >/dev/null 2>&1

sed 's/$/\r/' "$here/cases/arithmetic.fs" >"$work/crlf.fs"
input() { [ "$1" = crlf ] && echo "$work/crlf.fs" || echo "$here/cases/$1.fs"; }

failed=0
for entry in "${cases[@]}"; do
  read -r name code written <<<"$entry"
  mkdir -p "$work/$name/linux" "$work/$name/windows"
  in="$(input "$name")"
  set +e
  (cd "$work/$name/linux" && "$linux/tarn" --no-console "$linux/forth.exe" <"$in" >../linux.out)
  linuxCode=$?
  (cd "$work/$name/windows" && wine "$win/tarn.exe" --no-console "$win/forth.exe" <"$in" >../windows.out)
  windowsCode=$?
  set -e
  why=""
  if [ ! -s "$work/$name/linux.out" ]; then
    why="the Linux build printed nothing"
  elif ! cmp -s "$work/$name/linux.out" "$work/$name/windows.out"; then
    why="output differs: $(cmp "$work/$name/linux.out" "$work/$name/windows.out" 2>&1 || true)"
  elif [ "$linuxCode" != "$code" ] || [ "$windowsCode" != "$code" ]; then
    why="exit codes: Linux $linuxCode, Windows $windowsCode, expected $code"
  elif [ -n "${written:-}" ] && [ ! -s "$work/$name/linux/$written" ]; then
    why="the Linux build wrote no $written"
  elif ! diff -r "$work/$name/linux" "$work/$name/windows" >/dev/null; then
    why="the files written differ"
  fi
  if [ -n "$why" ]; then
    echo "FAIL $name: $why"
    failed=1
  else
    echo "ok   $name"
  fi
done
exit $failed
