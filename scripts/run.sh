#!/usr/bin/env bash
# Sets up, builds and runs Tarn: the interactive Forth system for now.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/setup.sh"
"$here/scripts/build.sh" >/dev/null
exec "$here/build/tarn" "$here/build/forth.exe" "$@"
