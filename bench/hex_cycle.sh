#!/usr/bin/env bash
# The HEX read-parse-write cycle of full-size images in both layouts, beside
# srec_cat on the same files.
#   bench/hex_cycle.sh [BUILD_DIR] [RUNS] [--rows]     (default: build, 30 runs)
# --rows: one line per layout, "hex-LAYOUT TARN_MS SREC_CAT_MS" (medians).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build}"
runs="${2:-30}"
ninja -C "$build" tarn editor_core >/dev/null
exec /usr/bin/env python3 "$here/bench/hex/cycle_bench.py" "$build" "$runs" "${@:3}"
