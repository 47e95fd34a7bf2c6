#!/usr/bin/env bash
# Installs the Debian package that scripts/package.sh makes, runs what it
# installed as a user would (tarn, tarn-keys, the console, the editor's
# window), and removes it again: nothing of it may be left behind.
# It installs into this machine's /usr (as root, or through sudo).
#
#   scripts/check_package.sh [PACKAGE.deb]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
deb="${1:-$(ls "$here"/build-package/tarn_*_amd64.deb | tail -1)}"
deb="$(cd "$(dirname "$deb")" && pwd)/$(basename "$deb")"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
failures=0
ok() { echo "check_package: ok: $1"; }
fail() { echo "check_package: FAIL: $1"; failures=$((failures + 1)); }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
if dpkg -s tarn >/dev/null 2>&1; then $sudo apt-get remove -y -q tarn >/dev/null; fi
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "$deb" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; fail "apt-get install $deb"; exit 1; }
ok "apt-get install $(basename "$deb")"

[ "$(tarn --version)" = "tarn $(dpkg-query -W -f='${Version}' tarn)" ] && ok "tarn --version" ||
  fail "tarn --version: $(tarn --version 2>&1)"
cp "$here/tests/editor/fixtures/hex/t5100-1840.hex" "$work/unit.hex"
if tarn-keys set-ua "$work/unit.hex" 0A0B0C0D && [ "$(tarn-keys show "$work/unit.hex" | head -n 1)" = "UA 0A0B0C0D" ]; then
  ok "tarn-keys set-ua and show"
else
  fail "tarn-keys"
fi
out="$(printf '1 2 + .\n0 BYE\n' | tarn /usr/share/tarn/forth.exe 2>&1)"
case "$out" in *"3  Ok"*) ok "the console" ;; *) fail "the console printed: $out" ;; esac
# The editor opens its window (offscreen): its channel appears in the
# runtime folder, and it runs until it is ended.
mkdir -m 0700 "$work/runtime"
XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen tarn5100 "$work/unit.hex" \
  >"$work/editor.log" 2>&1 &
editor=$!
for _ in $(seq 100); do
  [ -n "$(ls -A "$work/runtime/tarn" 2>/dev/null)" ] && break
  sleep 0.1
done
if [ -n "$(ls -A "$work/runtime/tarn" 2>/dev/null)" ] && kill -0 "$editor" 2>/dev/null; then
  ok "tarn5100 FILE opens its window"
else
  fail "tarn5100: $(cat "$work/editor.log")"
fi
kill "$editor" 2>/dev/null || true
wait "$editor" 2>/dev/null || true
man -w tarn5100 >/dev/null 2>&1 && ok "man tarn5100" || fail "no man page tarn5100"

mapfile -t files < <(dpkg -L tarn | while read -r f; do [ -f "$f" ] && echo "$f"; done)
$sudo apt-get remove -y -q tarn >/dev/null 2>&1 || fail "apt-get remove tarn"
left=()
for f in "${files[@]}"; do [ -e "$f" ] && left+=("$f"); done
[ ${#left[@]} -eq 0 ] && ok "apt-get remove leaves none of its ${#files[@]} files" ||
  fail "left after removal: ${left[*]}"
[ -d /usr/share/tarn ] && fail "/usr/share/tarn is left" || true

if [ "$failures" -eq 0 ]; then
  echo "check_package: PASS"
else
  echo "check_package: FAIL ($failures)"
  exit 1
fi
