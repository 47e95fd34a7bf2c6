#!/usr/bin/env bash
# Cross-builds the Windows tarn.exe (a console program, statically linked)
# into build-windows/ beside the images of the Linux build, which it builds
# first when build/forth.exe is missing.
#
#   scripts/windows.sh          install what is missing, build
#   scripts/windows.sh --test   build, then run tests/wine/run_wine.sh
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
out="$here/build-windows"
linux="$here/build"

needed=(g++-mingw-w64-x86-64-posix wine wine64)
if ! dpkg -s "${needed[@]}" >/dev/null 2>&1; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get install -y --no-install-recommends "${needed[@]}"
fi

[ -f "$linux/forth.exe" ] || "$here/scripts/build.sh" "$linux"

cmake -S "$here" -B "$out" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64.cmake" >/dev/null
ninja -C "$out" tarn
cp "$linux/forth.exe" "$out/forth.exe"

if [ "${1:-}" = "--test" ]; then
  "$here/tests/wine/run_wine.sh" "$out" "$linux"
fi
