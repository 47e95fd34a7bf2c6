#!/usr/bin/env bash
# Runs the Windows tarn.exe under wine on the console cases and compares each
# with the Linux build on the same case: standard output byte for byte, the
# exit code, and every file the case leaves in its folder (so a temporary
# file left behind fails it too). Both run the images of the Linux build. A
# program that wine cannot run as 64-bit exits 0 and prints nothing, so
# output is always compared, and the Linux output must not be empty. A
# KERNEL32: word whose function is missing says so on standard error alike.
#
# Then the cases where Windows answers otherwise than Linux, each checked on
# its own: a read-only file is not replaced, a file another program holds
# open is read by others but not replaced, and Ctrl+C writes out what
# standard output holds and ends the process with STATUS_CONTROL_C_EXIT.
# Last, keys typed into a real console (on a display of its own, Xvfb; the
# typing program is compiled here with the Windows build's compiler).
#
#   tests/wine/run_wine.sh [WINDOWS_BUILD [LINUX_BUILD]]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
win="$(cd "${1:-$root/build-windows}" && pwd)"
linux="$(cd "${2:-$root/build}" && pwd)"
fixtures="$root/tests/editor/fixtures/hex"

# Each case: its name; its input (cases/INPUT.fs; crlf: the arithmetic
# input with CR LF line ends, which must reach the image as they are; a path
# with a slash: that file of the tree); the image it runs; its exit code (the
# shell sees the low byte: 300 BYE ends with 44); the file it must write (-
# for none, = for a case that must leave its folder as it was); the image's
# arguments. A name ending in _piped takes its input from a pipe and writes
# its output to one.
cases=(
  "arithmetic       arithmetic         forth.exe        0  -"
  "crlf             crlf               forth.exe        0  -"
  "arithmetic_piped arithmetic         forth.exe        0  -"
  "crlf_piped       crlf               forth.exe        0  -"
  "faults           faults             forth.exe        0  -"
  "save             save               forth.exe        0  saved.exe"
  "bye3             bye3               forth.exe        3  -"
  "bye300           bye300             forth.exe        44 -"
  "end_of_input     end_of_input       forth.exe        0  -"
  "held             held               forth.exe        7  -"
  "held_piped       held               forth.exe        7  -"
  "line_ends        line_ends          forth.exe        0  ends.txt"
  "replace          replace            forth.exe        0  image.exe"
  "kept             kept               forth.exe        0  ="
  "large            large              forth.exe        0  -"
  "include          include            forth.exe        0  -         first.fs"
  "standard         standard           forth2012.exe    0  -"
  "kernel32         kernel32           forth.exe        0  sub/moved.txt"
  "hex_16f88        hex_edit           editor-core.exe  0  image.hex image.hex"
  "hex_1840         hex_edit           editor-core.exe  0  image.hex image.hex"
  "hex_classic      hex_edit           editor-core.exe  0  image.hex image.hex"
  "hex_unchanged    bench/hex/cycle.fs editor-core.exe  0  image.hex image.hex"
  "hex_twice        hex_twice          editor-core.exe  0  image.hex image.hex image.hex"
  "hex_refused      hex_refused        editor-core.exe  0  =         image.hex"
)

# prepare NAME DIR: what a case finds in its folder when it starts
prepare() {
  local dir="$2"
  case "$1" in
    replace)
      printf 'the old text, longer than the new\r\n' >"$dir/old.txt"
      cp "$dir/old.txt" "$dir/kept.txt"
      printf 'not an image' >"$dir/image.exe"
      ;;
    kept)
      mkdir "$dir/sub"
      printf 'old\n' >"$dir/old.txt"
      ;;
    large) truncate -s 5G "$dir/big.bin" ;;  # sparse: it takes no room
    include)
      # Source files with tabs, CR LF, no last line end; one includes
      # another beside it, one fails.
      mkdir "$dir/lib"
      printf ': GREET ." from first" CR ;\nGREET\n' >"$dir/first.fs"
      printf '\t1\t2 + . CR\r\nINCLUDE b.fs\r\n3 . CR' >"$dir/lib/a.fs"
      printf ': SQ DUP * ;\n4 SQ . CR\n' >"$dir/lib/b.fs"
      printf '5 .\nNOSUCH\n' >"$dir/lib/bad.fs"
      ;;
    hex_16f88) cp "$fixtures/t5100-16f88.hex" "$dir/image.hex" ;;
    hex_1840 | hex_twice) cp "$fixtures/t5100-1840.hex" "$dir/image.hex" ;;
    hex_classic | hex_unchanged) cp "$fixtures/t5100-classic.hex" "$dir/image.hex" ;;
    hex_refused) sed '$ s/FF$/FE/' "$fixtures/t5100-classic.hex" >"$dir/image.hex" ;;
  esac
}

# settle NAME DIR: a file too large to compare whole gives way to what tells
# it apart: its size and the bytes the case wrote at its end
settle() {
  if [ "$1" = large ]; then
    { stat -c %s "$2/big.bin"; tail -c 32 "$2/big.bin" | od -A d -t x1; } >"$2/big.bin.seen"
    rm "$2/big.bin"
  fi
}

# shellcheck source=tests/wine/wine_env.sh
. "$here/wine_env.sh"
wine_begin display

sed 's/$/\r/' "$here/cases/arithmetic.fs" >"$work/crlf.fs"
input() {
  case "$1" in
    crlf) echo "$work/crlf.fs" ;;
    */*) echo "$root/$1" ;;
    *) echo "$here/cases/$1.fs" ;;
  esac
}

# program PLATFORM: the command that runs tarn of that build, in $program
program() {
  if [ "$1" = windows ]; then program=(wine "$win/tarn.exe"); else program=("$linux/tarn"); fi
}

# run PLATFORM NAME INPUT IMAGE ARGS...: the case in its folder; its output
# goes to $work/NAME/PLATFORM.out, its exit code to $code
run() {
  local platform=$1 name=$2 in=$3 image=$4
  shift 4
  local out="$work/$name/$platform.out"
  program "$platform"
  set +e
  if [[ $name == *_piped ]]; then
    # shellcheck disable=SC2002  # the input must come through a pipe
    (cd "$work/$name/$platform" &&
      cat "$in" | "${program[@]}" --no-console "$linux/$image" "$@" | cat >"$out"
      exit "${PIPESTATUS[1]}")
  else
    (cd "$work/$name/$platform" && "${program[@]}" --no-console "$linux/$image" "$@" <"$in" >"$out")
  fi
  code=$?
  set -e
}

declare -A codes  # each platform's exit code in the case last run

# changed BEFORE AFTER: what differs between two folders, on one line
changed() { diff -rq "$1" "$2" | head -3 | tr '\n' ' '; }

for entry in "${cases[@]}"; do
  read -r name in image expected written args <<<"$entry"
  read -r -a args <<<"${args:-}"
  in="$(input "$in")"
  mkdir -p "$work/$name/before"
  prepare "$name" "$work/$name/before"
  for platform in linux windows; do
    cp -a "$work/$name/before" "$work/$name/$platform"
    run "$platform" "$name" "$in" "$image" "${args[@]}"
    codes[$platform]=$code
  done
  why=""
  if [ "$written" = = ]; then
    diff -r "$work/$name/before" "$work/$name/linux" >/dev/null ||
      why="the Linux build changed its folder: $(changed "$work/$name/before" "$work/$name/linux")"
  elif [ "$written" != - ] && { [ ! -s "$work/$name/linux/$written" ] ||
      cmp -s "$work/$name/before/$written" "$work/$name/linux/$written"; }; then
    why="the Linux build did not write $written"
  fi
  for platform in linux windows; do settle "$name" "$work/$name/$platform"; done
  if [ -n "$why" ]; then
    :
  elif [ ! -s "$work/$name/linux.out" ]; then
    why="the Linux build printed nothing"
  elif ! cmp -s "$work/$name/linux.out" "$work/$name/windows.out"; then
    why="output differs: $(cmp "$work/$name/linux.out" "$work/$name/windows.out" 2>&1 || true)"
  elif [ "${codes[linux]}" != "$expected" ] || [ "${codes[windows]}" != "$expected" ]; then
    why="exit codes: Linux ${codes[linux]}, Windows ${codes[windows]}, expected $expected"
  elif ! diff -r "$work/$name/linux" "$work/$name/windows" >/dev/null; then
    why="the files left differ: $(changed "$work/$name/linux" "$work/$name/windows")"
  fi
  report "$name" "$why"
done

# A KERNEL32: word whose function KERNEL32 lacks ends the process with its
# first argument as the exit code, after one line on standard error, as the
# Linux build does.
mkdir -p "$work/unbound"
for platform in linux windows; do
  program "$platform"
  set +e
  (cd "$work/unbound" && printf 'KERNEL32: Nonesuch 3 Nonesuch\n' |
    "${program[@]}" --no-console "$linux/forth.exe" >"$platform.out" 2>"$platform.err")
  codes[$platform]=$?
  set -e
done
why=""
if [ "$(tr -d '\r' <"$work/unbound/linux.err")" != "tarn: KERNEL32 has no function Nonesuch" ]; then
  why="the Linux build said: $(cat "$work/unbound/linux.err")"
elif ! cmp -s "$work/unbound/linux.err" "$work/unbound/windows.err"; then
  why="standard error differs: $(tr '\n' ' ' <"$work/unbound/windows.err" | head -c 200)"
elif [ "${codes[linux]}" != 3 ] || [ "${codes[windows]}" != 3 ]; then
  why="exit codes: Linux ${codes[linux]}, Windows ${codes[windows]}, expected 3"
fi
report unbound "$why"

# ---- where Windows answers otherwise ---------------------------------------
# answers OUTPUT LINE WANTED: in the transcript OUTPUT, the line after the
# echoed input LINE is WANTED
answers() {
  tr -d '\r' <"$1" | awk -v line="$2" -v wanted="$3" '
    seen { found = $0 == wanted; exit } $0 == line { seen = 1 } END { exit !found }'
}

# await FILE: waits up to 30 s for FILE to be made; false when it is not
await() {
  local _
  for _ in $(seq 300); do
    [ -e "$1" ] && return 0
    sleep 0.1
  done
  return 1
}

# finish PID: waits up to 20 s for the process PID to end, then ends it;
# its exit code in $code (137 when it had to be ended)
finish() {
  local _
  for _ in $(seq 200); do
    kill -0 "$1" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$1" 2>/dev/null && kill -KILL "$1"
  set +e
  wait "$1"
  code=$?
  set -e
}

# A read-only file is replaced neither by REWRITE and COMMIT nor by SAVE, and
# the editor refuses a read-only image before any editing: the system's
# ERROR_ACCESS_DENIED (5), and the folder as it was.
dir="$work/readonly/files"
mkdir -p "$dir"
printf 'read-only\r\n' >"$dir/ro.txt"
printf 'not an image' >"$dir/ro.exe"
cp "$fixtures/t5100-classic.hex" "$dir/ro.hex"
chmod 444 "$dir"/ro.*
cp -a "$dir" "$work/readonly/before"
out="$work/readonly/windows.out"
(cd "$dir" && wine "$win/tarn.exe" --no-console "$linux/editor-core.exe" ro.hex \
  <"$here/cases/readonly.fs" >"$out") || true
why=""
if ! answers "$out" '" ro.txt" REWRITE .' '5  Ok'; then
  why="REWRITE of a read-only file did not answer 5"
elif ! answers "$out" 'SAVE ro.exe' 'ro.exe? Error '; then
  why="SAVE over a read-only file did not fail"
elif ! answers "$out" 'ARG HEX-OPEN .' '0  Ok' || ! answers "$out" 'HEX-SAVE .' '6  Ok'; then
  why="the editor took a read-only image"
elif ! diff -r "$work/readonly/before" "$dir" >/dev/null; then
  why="the folder changed: $(changed "$work/readonly/before" "$dir")"
fi
report readonly "$why"

# Sixteen runs of tarn-keys set-key on one image, each on its own slot, all
# started at once: each waits for the lock of the one before it, and the
# image then holds all sixteen keys (the Linux build shows them).
dir="$work/parallel"
mkdir -p "$dir"
cp "$fixtures/t5100-1840.hex" "$dir/image.hex"
ones="$(printf '1%.0s' $(seq 63))"  # a slot's key: its digit, then 63 ones
pids=()
for slot in 0 1 2 3 4 5 6 7 8 9 A B C D E F; do
  (cd "$dir" && exec wine "$win/tarn.exe" --no-console "$linux/tarn-keys.exe" set-key image.hex \
    "$slot" "$slot$ones" >"$dir/$slot.out" 2>&1) &
  pids+=($!)
done
why=""
for pid in "${pids[@]}"; do
  finish "$pid"
  [ "$code" = 0 ] || why="a run ended with $code: $(cat "$dir"/*.out | tr '\n' ' ' | head -c 300)"
done
want="$(for slot in 0 1 2 3 4 5 6 7 8 9 A B C D E F; do echo "$slot $slot$ones"; done)"
got="$("$linux/tarn-keys" show "$dir/image.hex" | tail -n +2)"
if [ -z "$why" ] && [ "$got" != "$want" ]; then
  why="the image holds other keys: $(diff <(echo "$want") <(echo "$got") | head -4 | tr '\n' ' ')"
fi
report parallel "$why"

# Any character in a path, on a machine whose code page is 1252: a folder
# named 测试 and an image named Prüfung-ä.hex. tarn-keys.exe changes the
# image and shows it; the Forth system, its image in that folder and named
# so on the command line, loads and SAVEs an image there (SAVE reads the
# running image's file by that name). The folders end as the Linux build
# leaves them, names and bytes. (A name typed at the console is 7-bit text:
# KEY keeps the low seven bits of every byte.)
for platform in linux windows; do
  mkdir -p "$work/unicode/$platform/测试"
  cp "$fixtures/t5100-classic.hex" "$work/unicode/$platform/测试/Prüfung-ä.hex"
done
cp "$linux/forth.exe" "$work/unicode/forth.exe"
(cd "$work/unicode/linux" &&
  "$linux/tarn-keys" set-ua "测试/Prüfung-ä.hex" 0A0B0C0D >keys.out 2>&1
  "$linux/tarn-keys" show "$PWD/测试/Prüfung-ä.hex" >show.out 2>&1
  cp ../forth.exe 测试/image &&
  cd 测试 && printf 'SAVE saved.exe\n0 BYE\n' |
    "$linux/tarn" --no-console "$PWD/image" >../save.out 2>&1 && rm image) || true
(cd "$work/unicode/windows" &&
  wine "$win/tarn-keys.exe" set-ua '测试\Prüfung-ä.hex' 0A0B0C0D >keys.out 2>&1
  wine "$win/tarn-keys.exe" show "$(winepath -w "$PWD/测试/Prüfung-ä.hex")" 2>&1 | tr -d '\r' >show.out
  cp ../forth.exe 测试/image &&
  cd 测试 && printf 'SAVE saved.exe\n0 BYE\n' |
    wine "$win/tarn.exe" --no-console "$(winepath -w "$PWD/image")" 2>&1 | tr -d '\r' >../save.out &&
  rm image) || true
why=""
if [ "$(head -n 1 "$work/unicode/linux/show.out")" != "UA 0A0B0C0D" ]; then
  why="the Linux build did not change the image: $(cat "$work/unicode/linux/keys.out")"
elif ! cmp -s "$work/unicode/linux/show.out" "$work/unicode/windows/show.out"; then
  why="show differs: $(head -c 200 "$work/unicode/windows/show.out" | tr '\n' ' ')"
elif [ ! -s "$work/unicode/linux/测试/saved.exe" ]; then
  why="the Linux build saved nothing: $(tail -c 200 "$work/unicode/linux/save.out" | tr '\n' ' ')"
elif ! diff -r "$work/unicode/linux/测试" "$work/unicode/windows/测试" >/dev/null; then
  why="the folders differ: $(changed "$work/unicode/linux/测试" "$work/unicode/windows/测试")"
fi
report unicode "$why"

# Leftovers of saves whose process died (.NAME.tarn-N, hidden) are deleted by
# the next save of the same image; another image's, and other names, stay.
dir="$work/leftovers"
mkdir -p "$dir"
cp "$fixtures/t5100-1840.hex" "$dir/image.hex"
for n in .image.hex.tarn-12345 .image.hex.tarn-9 .other.hex.tarn-12345 .image.hex.tarn-x1; do
  printf 'stale' >"$dir/$n"
done
(cd "$dir" && wine "$win/tarn.exe" --no-console "$linux/tarn-keys.exe" set-ua image.hex 0A0B0C0D \
  >"$dir/run.out" 2>&1) || true
left="$(cd "$dir" && LC_ALL=C ls -A | tr '\n' ' ')"
why=""
if [ "$left" != ".image.hex.tarn-x1 .other.hex.tarn-12345 image.hex run.out " ]; then
  why="the folder holds: $left"
elif [ "$("$linux/tarn-keys" show "$dir/image.hex" | head -n 1)" != "UA 0A0B0C0D" ]; then
  why="the image was not saved: $(cat "$dir/run.out")"
fi
report leftovers "$why"

# A file that one tarn.exe holds open (FILE, for reading) is read by another
# tarn.exe and by cmd's type, and opened for writing too. It cannot be
# replaced while it is open: COMMIT fails, and the file and its folder stay
# as they were (Linux replaces it). It can be deleted (cmd's del): it is
# gone once the holder closes it.
dir="$work/shared/files"
mkdir -p "$dir"
printf 'shared data\r\n' >"$dir/data.txt"
cp -a "$dir" "$work/shared/before"
mkfifo "$work/shared/holder.in"
(cd "$dir" && exec wine "$win/tarn.exe" --no-console "$linux/forth.exe" \
  <"$work/shared/holder.in" >"$work/shared/holder.out") &
holder=$!
exec 3>"$work/shared/holder.in"
printf '%s\n' '" data.txt" 0 FILE . CONSTANT HELD' '" held" 4097 FILE DROP CLOSE .' >&3
held=yes
await "$dir/held" || held=""
rm -f "$dir/held"
out="$work/shared/windows.out"
(cd "$dir" && wine "$win/tarn.exe" --no-console "$linux/forth.exe" <"$here/cases/shared.fs" >"$out") ||
  true
typed="$(cd "$dir" && { wine cmd /c type data.txt 2>/dev/null || true; } | tr -d '\r')"
left="$(changed "$work/shared/before" "$dir")"
(cd "$dir" && wine cmd /c del data.txt >/dev/null 2>&1) || true
printf '%s\n' 'HELD CLOSE .' '0 BYE' >&3
exec 3>&-
finish "$holder"
why=""
if [ -z "$held" ]; then
  why="the holder did not open the file"
elif ! answers "$out" 'PAD 100 SEEN READ . .' '0 13  Ok'; then
  why="the reader did not read the file held open"
elif ! answers "$out" 'PAD 13 TYPE' 'shared data'; then
  why="the reader read other bytes"
elif ! answers "$out" '" data.txt" 2 FILE . CLOSE .' '0 0  Ok'; then
  why="the file held open could not be opened for writing"
elif [ "$typed" != "shared data" ]; then
  why="cmd's type read \"$typed\""
elif ! answers "$out" '" new" 1+ 3 NEW WRITE .' '0  Ok' ||
    answers "$out" 'NEW COMMIT .' '0  Ok'; then
  why="a file held open was replaced, or its replacement not written"
elif [ -n "$left" ]; then
  why="the folder changed: $left"
elif [ -e "$dir/data.txt" ]; then
  why="the file held open could not be deleted"
fi
report shared "$why"

# Ctrl+C in a word that never returns (wine raises the console's Ctrl+C
# event on SIGINT): what standard output holds (a file) is written out, as
# the Linux build writes it on SIGINT, and the process ends with
# STATUS_CONTROL_C_EXIT, 0xC000013A (the shell sees 0x3A, 58; Linux: 130).
for platform in linux windows; do
  mkdir -p "$work/interrupt/$platform"
  program "$platform"
  (cd "$work/interrupt/$platform" && exec "${program[@]}" --no-console "$linux/forth.exe" \
    <"$here/cases/interrupt.fs" >"$work/interrupt/$platform.out") &
  pid=$!
  await "$work/interrupt/$platform/ready" || true
  kill -INT "$pid"
  finish "$pid"
  codes[$platform]=$code
done
why=""
if [ ! -s "$work/interrupt/linux.out" ]; then
  why="the Linux build wrote nothing"
elif ! cmp -s "$work/interrupt/linux.out" "$work/interrupt/windows.out"; then
  why="output differs: $(cmp "$work/interrupt/linux.out" "$work/interrupt/windows.out" 2>&1 || true)"
elif [ "${codes[linux]}" != 130 ] || [ "${codes[windows]}" != 58 ]; then
  why="exit codes: Linux ${codes[linux]} (130 expected), Windows ${codes[windows]} (58 expected)"
fi
report interrupt "$why"

# ---- the console ------------------------------------------------------------
# Keys typed into a console of its own (wine's needs a display) reach the
# image through the console's input records (tests/wine/console_keys.cpp):
# typed lines are echoed and edited exactly as the same bytes from a file
# are on Linux (backspace, a bell for one on an empty line, tab and escape
# dropped, a key with no character and a mouse record passed over); EKEY
# gives a function key's scan code times 256 (F1: 15104) and ?TERMINAL 0
# once only releases and a mouse record wait. Ctrl+C on the console
# interrupts the running word: "Interrupted", and the session goes on with
# the keys typed after it. While the image reads keys the console keeps
# processing Ctrl+C and echoes nothing itself; afterwards it has the mode it
# had before.
keys="$win/tests/console-keys.exe"  # built with the Windows tree

# modes REPORT: "" when the console's mode before and after the run in the
# helper's REPORT agree and, with a mode while running, that one processes
# Ctrl+C and neither edits lines nor echoes; else what is wrong
modes() {
  local before after running
  before="$(sed -n 's/^mode before //p' "$1")"
  after="$(sed -n 's/^mode after //p' "$1")"
  running="$(sed -n 's/^mode running //p' "$1")"
  if [ -z "$before" ] || [ "$before" != "$after" ]; then
    echo "the console's mode was $before before, $after after"
  elif [ -n "$running" ] && (((0x$running & 7) != 1)); then
    echo "the console's mode while reading keys was $running"
  fi
}

dir="$work/console"
mkdir -p "$dir"
typed='1 2 + .\n12\b3 .\n\b\t\e{F1}{mouse}4 5 * .\n0 BYE\n'
# The same bytes from a file: no record for the key without a character
# nor for the mouse.
printf '%b' "$(sed 's/{F1}//; s/{mouse}//; s/\\e/\\x1b/' <<<"$typed")" >"$dir/typed.fs"
(cd "$dir" && "$linux/tarn" --no-console "$linux/forth.exe" <typed.fs >linux.out) || true
(cd "$dir" && wine "$keys" "$typed" typed.out "$win/tarn.exe" "$linux/forth.exe" |
  tr -d '\r' >typed.report) || true
why="$(modes "$dir/typed.report")"
if [ -n "$why" ]; then
  :
elif [ ! -s "$dir/linux.out" ]; then
  why="the Linux build printed nothing"
elif ! cmp -s "$dir/linux.out" "$dir/typed.out"; then
  why="output differs: $(cmp "$dir/linux.out" "$dir/typed.out" 2>&1 || true)"
elif ! grep -qx 'exit 0' "$dir/typed.report"; then
  why="$(grep exit "$dir/typed.report" || echo "no exit code")"
fi
report console_typed "$why"

(cd "$dir" && wine "$keys" 'EKEY . ?TERMINAL . 0 BYE\n{F1}{mouse}' keys.out "$win/tarn.exe" \
  "$linux/forth.exe" | tr -d '\r' >keys.report) || true
why="$(modes "$dir/keys.report")"
if [ -n "$why" ]; then
  :
elif ! answers "$dir/keys.out" 'EKEY . ?TERMINAL . 0 BYE' '15104 0 '; then
  why="EKEY and ?TERMINAL answered: $(tr -d '\r' <"$dir/keys.out" | tail -1)"
elif ! grep -qx 'exit 0' "$dir/keys.report"; then
  why="$(grep exit "$dir/keys.report" || echo "no exit code")"
fi
report console_keys "$why"

# interrupt.fs typed (\ doubled for the helper), then Ctrl+C, then a line
# that shows the session going on with empty stacks. (This wine passes
# Ctrl+Break on to no program: the handler takes both alike.)
typed="$(sed 's/\\/\\\\/g; s/$/\\n/' "$here/cases/interrupt.fs" | tr -d '\n')"
(cd "$dir" && wine "$keys" --interrupt ready --after '1 2 DEPTH . .\n0 BYE\n' "$typed" \
  interrupt.out "$win/tarn.exe" "$linux/forth.exe" | tr -d '\r' >interrupt.report) || true
why="$(modes "$dir/interrupt.report")"
if [ -n "$why" ]; then
  :
elif ! grep -q '^mode running' "$dir/interrupt.report"; then
  why="the image did not reach the word that never returns"
elif ! tr -d '\r' <"$dir/interrupt.out" | grep -q '^HANG$'; then
  why="the image did not echo the word that never returns"
elif ! tr -d '\r' <"$dir/interrupt.out" | grep -qx 'Interrupted '; then
  why="no report of the interrupt: $(tr -d '\r' <"$dir/interrupt.out" | tail -3)"
elif ! answers "$dir/interrupt.out" '1 2 DEPTH . .' '2 2  Ok'; then
  why="the session did not go on: $(tr -d '\r' <"$dir/interrupt.out" | tail -3)"
elif ! grep -qx 'exit 0' "$dir/interrupt.report"; then
  why="$(grep exit "$dir/interrupt.report" || echo "no exit code")"
fi
report console_interrupt "$why"

exit "$failed"
