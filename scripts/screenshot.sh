#!/bin/sh
# A PNG of the editor's window with a key image open, made under Qt's
# offscreen platform (no display needed).
#
#   scripts/screenshot.sh [OUT.png [IMAGE.hex [BUILD_DIR]]]
#
# Defaults: docs/editor.png, tests/editor/fixtures/hex/t5100-1840.hex, build/.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/docs/editor.png}
image=${2:-$root/tests/editor/fixtures/hex/t5100-1840.hex}
build=${3:-${TARN_BUILD:-$root/build}}
[ -f "$build/build.ninja" ] || cmake -S "$root" -B "$build" -G Ninja
ninja -C "$build" editor_screenshot
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$image" "$work/image.hex"   # the editor opens its file for writing
QT_QPA_PLATFORM=offscreen "$build/tests/editor_screenshot" "$work/image.hex" "$out" 2>/dev/null
echo "wrote $out"
