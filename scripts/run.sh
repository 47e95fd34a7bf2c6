#!/usr/bin/env bash
# Sets up, builds and runs the Tarn-5100 key editor (tarn5100.exe, beside
# build/tarn). Arguments go to tarn: `scripts/run.sh build/forth.exe` gives
# the interactive Forth system instead.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/setup.sh"
"$here/scripts/build.sh" >/dev/null
exec "$here/build/tarn" "$@"
