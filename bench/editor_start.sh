#!/usr/bin/env bash
# The editor's start-up against a minimal Qt 6 Widgets program, and one Open
# and one Save of a full-size image.
#   bench/editor_start.sh [BUILD_DIR] [RUNS] [--rows]     (default: build, 20 runs)
# --rows: start-up only, one line "editor LOOP_MS MINIMAL_MS" (medians).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$here/build}" && pwd)"
runs="${2:-20}"
ninja -C "$build" tarn tarn5100 editor_core >/dev/null
minimal="$build/bench/editor-minimal-window"
mkdir -p "$build/bench"
if [ ! -x "$minimal" ] || [ "$here/bench/editor_minimal_window.cpp" -nt "$minimal" ]; then
  # shellcheck disable=SC2046  # pkg-config's flags are words
  g++ -std=c++20 -O2 -Wall -Wextra -Werror -fPIC -o "$minimal" \
    "$here/bench/editor_minimal_window.cpp" $(pkg-config --cflags --libs Qt6Widgets)
fi
exec /usr/bin/env python3 "$here/bench/editor_start_timer.py" "$build" "$minimal" "$runs" "${@:3}"
