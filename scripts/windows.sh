#!/usr/bin/env bash
# Cross-builds Tarn for 64-bit Windows into build-windows/ (or WINDOWS_BUILD)
# from the images of the Linux build in build/ (or LINUX_BUILD), which it
# builds first when one of them is missing (cmake/windows_targets.cmake):
#
#   Tarn-5100.exe tarn-keys.exe forth.exe forth2012.exe
#                        the editor, the batch tool and the console Forths,
#                        each a machine with its image appended
#   tarn.exe tarnw.exe   the machine, with and without a console window,
#                        statically linked
#   forth.tarn forth2012.tarn editor-core.tarn tarn5100.tarn tarn-keys.tarn   the images
#   Tarn-5100-setup.exe  the installer
#
#   scripts/windows.sh [--test] [WINDOWS_BUILD [LINUX_BUILD]]
#
# It installs the tools that are missing first. --test then runs the console
# cases (tests/wine/run_wine.sh), the windows (tests/wine/window_wine.sh,
# on a display of its own) and the installer's test
# (tests/wine/install_test.sh) under wine.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
test=0
if [ "${1:-}" = "--test" ]; then
  test=1
  shift
fi
out="${1:-$here/build-windows}"
linux="${2:-$here/build}"

needed=(g++-mingw-w64-x86-64-posix wine wine64 xvfb xauth xdotool nsis imagemagick python3-pefile)
if ! dpkg -s "${needed[@]}" >/dev/null 2>&1; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get install -y --no-install-recommends "${needed[@]}"
fi

for image in forth.exe forth2012.exe editor-core.exe tarn5100.exe tarn-keys.exe; do
  if [ ! -f "$linux/$image" ]; then
    "$here/scripts/build.sh" "$linux"
    break
  fi
done

cmake -S "$here" -B "$out" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64.cmake" \
  -DTARN_IMAGES="$(cd "$linux" && pwd)" -DTARN_WERROR="${TARN_WERROR:-OFF}" >/dev/null
ninja -C "$out"

if [ "$test" = 1 ]; then
  status=0
  "$here/tests/wine/run_wine.sh" "$out" "$linux" || status=1
  "$here/tests/wine/window_wine.sh" "$out" "$linux" || status=1
  "$here/tests/wine/install_test.sh" "$out" "$linux" || status=1
  exit $status
fi
