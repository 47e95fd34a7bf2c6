#!/usr/bin/env bash
# Checks the install tree: installs a build into a fresh prefix (a path with
# a space in it), moves the build folder away so that nothing can reach back
# into it, and runs the installed commands from there; then validates the
# desktop entry, the Intel HEX type it opens and the man pages. The build
# folder (BUILD_DIR.install-check-PID meanwhile) goes back to its place
# however the check ends. The last line says PASS or FAIL; the exit code is
# 0 only on PASS.
#
#   scripts/check_install.sh [BUILD_DIR]      (default: build/)
set -uo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$here/build}" && pwd)" || { echo "check_install: FAIL: no build folder"; exit 1; }
fixture="$here/tests/editor/fixtures/hex/t5100-1840.hex"
# A guard against a hang, not a measure of speed.
limit=30

work="$(mktemp -d)"
prefix="$work/tarn prefix"
moved="$build.install-check-$$"
editor_pid=
restore() {
  if [ -n "$editor_pid" ]; then kill "$editor_pid" 2>/dev/null; wait "$editor_pid" 2>/dev/null; fi
  if [ -d "$moved" ]; then mv "$moved" "$build"; fi
  rm -rf "$work"
}
trap restore EXIT
trap 'exit 130' INT TERM HUP

failures=0
fail() {
  echo "check_install: FAIL: $*"
  failures=$((failures + 1))
}
ok() { echo "check_install: ok: $*"; }
# since N WHAT: "ok WHAT" when no check failed since the count was N
since() { [ "$failures" -eq "$1" ] && ok "$2"; }

if ! cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
  cat "$work/install.log"
  echo "check_install: FAIL: cmake --install"
  exit 1
fi
mv "$build" "$moved"
bin="$prefix/bin"
images="$prefix/share/tarn"
keys_built=no
[ -e "$moved/tarn-keys.exe" ] && keys_built=yes

# The layout, and nothing in it that points back at the build or the sources
# (the programs' debugging information names its sources, and is not read
# at run time: the programs are checked for a search path instead).
before=$failures
for f in bin/tarn bin/tarn5100 share/tarn/forth.exe share/tarn/forth2012.exe share/tarn/editor-core.exe \
         share/tarn/tarn5100.exe share/applications/tarn5100.desktop share/man/man1/tarn.1 \
         share/man/man1/tarn5100.1; do
  [ -e "$prefix/$f" ] || fail "$f is not installed"
done
if [ "$keys_built" = yes ]; then
  for f in bin/tarn-keys share/tarn/tarn-keys.exe share/man/man1/tarn-keys.1; do
    [ -e "$prefix/$f" ] || fail "$f is not installed"
  done
fi
mapfile -t modules < <(find "$prefix" -name libtarn_windows.so)
[ "${#modules[@]}" -eq 1 ] || fail "the window module is installed ${#modules[@]} times"
while IFS= read -r -d '' f; do
  if [ "$(head -c 4 "$f" | od -An -c | tr -d ' ')" = '177ELF' ]; then
    if readelf -d "$f" | grep -E -q 'RPATH|RUNPATH'; then fail "${f#"$prefix"/} has a search path"; fi
  elif grep -q -F -e "$build" -e "$here" "$f"; then
    fail "${f#"$prefix"/} names the build or the source folder"
  fi
done < <(find "$prefix" -type f -print0)
since "$before" "layout"

# The machine and the console system.
version="$("$bin/tarn" --version 2>&1)"
if [[ "$version" =~ ^tarn\ [0-9] ]]; then ok "tarn --version: $version"; else fail "tarn --version gave: $version"; fi
# A word defined, run, and the system SAVEd with it: the saved image takes
# its headers from the installed forth.exe and runs from the tree too.
script=': SQUARE DUP * ;  7 SQUARE .  SAVE '"$work/square.exe"
out="$(printf '%s\n' "$script" | timeout "$limit" "$bin/tarn" --no-console "$images/forth.exe" 2>&1)"
if [[ "$out" == *"49  Ok"* ]]; then ok "forth.exe"; else fail "forth.exe printed: $out"; fi
out="$(printf '12 SQUARE . 0 BYE\n' | timeout "$limit" "$bin/tarn" --no-console "$work/square.exe" 2>&1)"
if [[ "$out" == *"144 "* ]]; then ok "an image SAVEd by forth.exe"; else fail "the SAVEd image printed: $out"; fi
# The standard system: lower-case names, ?DO, -1 flags, EVALUATE.
script=': t 3 0 ?do i . loop ; t 1 2 < . S" 40 2 +" EVALUATE .'
out="$(printf '%s\n' "$script" | timeout "$limit" "$bin/tarn" --no-console "$images/forth2012.exe" 2>&1)"
if [[ "$out" == *"0 1 2 -1 42  Ok"* ]]; then ok "forth2012.exe"; else fail "forth2012.exe printed: $out"; fi

# The batch tool, on a copy of a device image in a folder with a space.
if [ "$keys_built" = yes ]; then
  mkdir -p "$work/line one"
  image="$work/line one/device.hex"
  cp "$fixture" "$image"
  out="$(timeout "$limit" "$bin/tarn-keys" show "$image" 2>&1)"
  lines="$(printf '%s\n' "$out" | grep -c -E '^[0-9A-F] ([0-9A-F]{64}|off)$')"
  if [[ "$out" =~ ^UA\ [0-9A-F]{8} ]] && [ "$lines" -eq 16 ]; then
    ok "tarn-keys show"
  else
    fail "tarn-keys show printed: $out"
  fi
  if timeout "$limit" "$bin/tarn-keys" set-ua "$image" 0A0B0C0D >/dev/null 2>&1 &&
     [ "$(timeout "$limit" "$bin/tarn-keys" show "$image" 2>&1 | head -n 1)" = "UA 0A0B0C0D" ]; then
    ok "tarn-keys set-ua"
  else
    fail "tarn-keys set-ua did not set the UA"
  fi
  cp "$image" "$work/before.hex"
  if timeout "$limit" "$bin/tarn-keys" set-ua "$image" 0A0B0C0G >/dev/null 2>&1; then
    fail "tarn-keys set-ua took a bad UA"
  elif cmp -s "$image" "$work/before.hex"; then
    ok "tarn-keys refuses a bad UA and leaves the file"
  else
    fail "tarn-keys changed the file on a bad UA"
  fi
else
  echo "check_install: skipped: tarn-keys (not built)"
fi

# The editor under Qt's offscreen platform, started as the desktop starts it
# and as tarn with no image: it is up once its window's channel is in the
# runtime folder; then it is ended.
editor_starts() {  # NAME COMMAND...
  local name="$1" runtime="$work/run-$1" log="$work/$1.log" i
  shift
  mkdir -m 700 "$runtime"
  QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$runtime" "$@" </dev/null >"$log" 2>&1 &
  editor_pid=$!
  for ((i = 0; i < limit * 10; i++)); do
    if compgen -G "$runtime/tarn/*-$editor_pid-*" >/dev/null; then break; fi
    kill -0 "$editor_pid" 2>/dev/null || break
    sleep 0.1
  done
  if compgen -G "$runtime/tarn/*-$editor_pid-*" >/dev/null && kill -0 "$editor_pid" 2>/dev/null; then
    ok "$name opens its window"
  else
    fail "$name did not open its window: $(cat "$log")"
  fi
  kill "$editor_pid" 2>/dev/null
  wait "$editor_pid" 2>/dev/null
  editor_pid=
}
cp "$fixture" "$work/edit me.hex"
editor_starts tarn5100 "$bin/tarn5100" "$work/edit me.hex"
editor_starts tarn "$bin/tarn"

# The desktop entry: valid, its command and icon installed, and each type it
# opens known to the system's MIME database or defined by the tree's own.
desktop="$prefix/share/applications/tarn5100.desktop"
if out="$(desktop-file-validate "$desktop" 2>&1)" && [ -z "$out" ]; then
  ok "desktop-file-validate"
else
  fail "desktop-file-validate: $out"
fi
exec_command="$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")"
[ -x "$bin/$exec_command" ] || fail "the desktop entry runs '$exec_command', which is not in bin/"
icon="$(sed -n 's/^Icon=//p' "$desktop")"
compgen -G "$prefix/share/icons/hicolor/*/apps/$icon.*" >/dev/null || fail "no icon '$icon'"
before=$failures
mkdir -p "$work/mime/packages"
cp "$prefix"/share/mime/packages/*.xml "$work/mime/packages/"
if update-mime-database "$work/mime" >"$work/mime.log" 2>&1; then
  IFS=';' read -r -a types <<<"$(sed -n 's/^MimeType=//p' "$desktop")"
  [ "${#types[@]}" -gt 0 ] || fail "the desktop entry opens no type"
  for t in "${types[@]}"; do
    known=no
    for db in "$work/mime" /usr/share/mime; do
      grep -q -x -F "$t" "$db/types" 2>/dev/null && known=yes
      grep -q "^$t " "$db/aliases" 2>/dev/null && known=yes
    done
    [ "$known" = yes ] || fail "unknown MIME type $t"
  done
  grep -q '^[0-9]*:text/x-hex:\*\.hex$' "$work/mime/globs2" || fail "the tree's MIME type does not claim *.hex"
  since "$before" "the entry's command, icon and MIME types"
else
  fail "update-mime-database: $(cat "$work/mime.log")"
fi

# The man pages render without a warning.
for page in "$prefix"/share/man/man1/*.1; do
  if out="$(groff -man -ww -z "$page" 2>&1)" && [ -z "$out" ]; then
    ok "groff ${page##*/}"
  else
    fail "groff ${page##*/}: $out"
  fi
done

if [ "$failures" -eq 0 ]; then
  echo "check_install: PASS"
else
  echo "check_install: FAIL ($failures)"
  exit 1
fi
