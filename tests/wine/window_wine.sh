#!/usr/bin/env bash
# Runs the windows of the Windows build under wine on a display of its own
# (Xvfb), on the system's own USER32, GDI32 and COMDLG32, against the Linux
# build:
#
# - the window libraries from a console program (window/bridge.fs on the
#   editor's core image): its transcript, its exit code and its report on
#   standard error the same as the Linux build's under Qt, for a process
#   that a window procedure ends with BYE and one that faults inside it;
# - the editor, `Tarn-5100.exe FILE`: the window "Tarn-5100 Key Editor"
#   opens with FILE; a UA typed in and File > Save write the file byte for
#   byte as tarn-keys set-ua does on Linux; File > Exit ends the process;
#   a second editor started raises the first one's window and ends; a
#   second editor with a file hands it to the first, which opens it and
#   saves it with Ctrl+S; with an edit not saved, File > Exit asks first,
#   and Discard leaves the file as it was; a folder named 测试 on the
#   command line and in the Open dialog; the window laid out at 144 dpi.
#
# The editor is driven by keys and mnemonics (wine's own dialogs take no
# Return, and a first click after a modal window may be lost).
#
#   tests/wine/window_wine.sh [WINDOWS_BUILD [LINUX_BUILD]]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
win="$(cd "${1:-$root/build-windows}" && pwd)"
linux="$(cd "${2:-$root/build}" && pwd)"
fixtures="$root/tests/editor/fixtures/hex"
title="Tarn-5100 Key Editor"

# shellcheck source=tests/wine/wine_env.sh
. "$here/wine_env.sh"
wine_begin display

# ---- the window libraries from the console ----
# Each case: its name, the last line after bridge.fs, the exit code.
bridge_case() {
  local name="$1" last="$2" code="$3" why="" linuxCode windowsCode
  local dir="$work/$name"
  mkdir -p "$dir"
  { cat "$here/window/bridge.fs"; echo "$last"; } >"$dir/in.fs"
  set +e
  QT_QPA_PLATFORM=offscreen "$linux/tarn" --no-console "$linux/editor-core.exe" \
    <"$dir/in.fs" >"$dir/linux.out" 2>"$dir/linux.err"
  linuxCode=$?
  wine "$win/tarn.exe" --no-console "$win/editor-core.tarn" \
    <"$dir/in.fs" >"$dir/windows.out" 2>"$dir/windows.err"
  windowsCode=$?
  set -e
  # Qt's own notes on standard error are not the program's.
  grep '^tarn:' "$dir/linux.err" >"$dir/linux.report" || true
  grep '^tarn:' "$dir/windows.err" >"$dir/windows.report" || true
  if ! grep -q '^in the edit' "$dir/linux.out"; then
    why="the Linux build did not get through the cases"
  elif ! cmp -s "$dir/linux.out" "$dir/windows.out"; then
    why="transcripts differ: $(diff "$dir/linux.out" "$dir/windows.out" | head -5 | tr '\n' ' ')"
  elif ! cmp -s "$dir/linux.report" "$dir/windows.report"; then
    why="reports differ: '$(cat "$dir/linux.report")' and '$(cat "$dir/windows.report")'"
  elif [ "$linuxCode" != "$code" ] || [ "$windowsCode" != "$code" ]; then
    why="exit codes: Linux $linuxCode, Windows $windowsCode, expected $code"
  fi
  report "$name" "$why"
}
bridge_case bridge_bye "0 0 32772 HWIN @ SendMessageA ." 7
bridge_case bridge_fault "0 0 32771 HWIN @ SendMessageA ." 5
if [ "$failed" = 0 ] && ! grep -qx 'tarn: Access violation at 00000000' "$work/bridge_fault/windows.report"; then
  report bridge_fault_report "no report of the fault: $(cat "$work/bridge_fault/windows.err")"
fi

# ---- the editor ----
if [ -f "$win/Tarn-5100.exe" ]; then
  editor=("$win/Tarn-5100.exe")
else
  editor=("$win/tarn.exe" "$win/tarn5100.tarn")
fi

# xdo ARGS...: xdotool, without its complaints about a display with no
# window manager
xdo() { xdotool "$@" 2>/dev/null; }

# windows_titled TITLE: the ids of the shown windows of that title
windows_titled() { xdo search --onlyvisible --name "^$1\$" 2>/dev/null || true; }

# wait_windows N: until N windows carry the editor's title (at most 30 s)
wait_windows() {
  local tries
  for tries in $(seq 300); do
    [ "$(windows_titled "$title" | wc -l)" -ge "$1" ] && return 0
    sleep 0.1
  done
  return 1
}

# wait_end PID: the process's exit code, or 124 when it is still there after 20 s
wait_end() {
  local tries
  for tries in $(seq 200); do
    if ! kill -0 "$1" 2>/dev/null; then
      wait "$1"
      return
    fi
    sleep 0.1
  done
  kill "$1" 2>/dev/null || true
  return 124
}

# open_file NAME: File > Open in the editor window $id, once the dialog is
# there NAME typed into it and Open chosen (Alt+O); then, at most 10 s,
# until the dialog has gone
open_file() {
  local tries
  menu "$id" o
  for tries in $(seq 100); do
    [ -n "$(windows_titled Open)" ] && break
    sleep 0.1
  done
  sleep 0.3
  xdo type --delay 40 "$1"
  sleep 0.3
  xdo key alt+o
  for tries in $(seq 100); do
    [ -z "$(windows_titled Open)" ] && break
    sleep 0.1
  done
  sleep 0.5
}

# saved_as FILE EXPECTED: Ctrl+S in the editor window $id, then whether FILE
# holds EXPECTED within 10 s
saved_as() {
  local tries
  xdo key --window "$id" ctrl+s
  for tries in $(seq 100); do
    cmp -s "$1" "$2" && return 0
    sleep 0.1
  done
  return 1
}

# type_ua WINDOW UA: click into the UA field, replace its text
type_ua() {
  xdo mousemove --window "$1" 100 354 click 1
  sleep 0.3
  xdo key --delay 40 End shift+Home
  xdo type --delay 40 "$2"
  sleep 0.3
}

# menu WINDOW KEY: File > the item of that mnemonic
menu() {
  xdo key --window "$1" alt+f
  sleep 0.4
  xdo key "$2"
  sleep 0.8
}

# ended NAME PID WHY: the case's line once the editor PID has ended; a case
# that has not failed yet fails unless File > Exit ended it with code 0
ended() {
  local code why="$3"
  set +e
  wait_end "$2"
  code=$?
  set -e
  [ -z "$why" ] && [ "$code" != 0 ] && why="File > Exit: exit code $code"
  report "$1" "$why"
}

start_editor() {  # DIR FILE: starts the editor on FILE; sets pid and id
  (cd "$1" && exec wine "${editor[@]}" "$2" >"$1/editor.out" 2>"$1/editor.err") &
  pid=$!
  id=""
  if wait_windows 1; then id="$(windows_titled "$title" | head -1)"; fi
}

# Save, then Exit.
dir="$work/editor_save"
mkdir -p "$dir"
cp "$fixtures/t5100-1840.hex" "$dir/image.hex"
cp "$fixtures/t5100-1840.hex" "$dir/expected.hex"
"$linux/tarn-keys" set-ua "$dir/expected.hex" 0000ABCD >/dev/null
start_editor "$dir" image.hex
why=""
if [ -z "$id" ]; then
  why="no window \"$title\""
else
  type_ua "$id" 0000ABCD
  menu "$id" s
  if cmp -s "$dir/image.hex" "$fixtures/t5100-1840.hex"; then
    why="File > Save left the file as it was"
  elif ! cmp -s "$dir/image.hex" "$dir/expected.hex"; then
    why="the saved file differs from Linux's: $(cmp "$dir/image.hex" "$dir/expected.hex" 2>&1 || true)"
  fi
  menu "$id" e
fi
ended editor_save "$pid" "$why"

# A second editor raises the first one's window and ends.
dir="$work/editor_second"
mkdir -p "$dir"
cp "$fixtures/t5100-16f88.hex" "$dir/image.hex"
start_editor "$dir" image.hex
first="$pid"
why=""
if [ -z "$id" ]; then
  why="no window \"$title\""
else
  (cd "$dir" && exec wine "${editor[@]}" >"$dir/second.out" 2>&1) &
  second=$!
  set +e
  wait_end "$second"
  code=$?
  set -e
  # Its exit code is SetForegroundWindow's result: 1, raised.
  if [ "$code" != 1 ]; then
    why="the second editor: exit code $code"
  elif [ "$(windows_titled "$title" | wc -l)" != 1 ]; then
    why="$(windows_titled "$title" | wc -l) windows \"$title\""
  fi
  menu "$id" e
fi
ended editor_second "$first" "$why"

# A second editor with a file hands it to the first one and ends with 0; the
# first opens it, and Ctrl+S saves it there, byte for byte as tarn-keys
# writes the same image on Linux; the first file stays as it was.
dir="$work/editor_handover"
mkdir -p "$dir"
cp "$fixtures/t5100-1840.hex" "$dir/first.hex"
cp "$fixtures/t5100-classic.hex" "$dir/second.hex"
cp "$fixtures/t5100-classic.hex" "$dir/expected.hex"
"$linux/tarn-keys" set-ua "$dir/expected.hex" 12345678 >/dev/null
start_editor "$dir" first.hex
first="$pid"
why=""
if [ -z "$id" ]; then
  why="no window \"$title\""
else
  (cd "$dir" && exec wine "${editor[@]}" second.hex >"$dir/second.out" 2>&1) &
  second=$!
  set +e
  wait_end "$second"
  code=$?
  set -e
  sleep 1
  saved_as "$dir/second.hex" "$dir/expected.hex" || true
  if [ "$code" != 0 ]; then
    why="the second editor: exit code $code"
  elif [ "$(windows_titled "$title" | wc -l)" != 1 ]; then
    why="$(windows_titled "$title" | wc -l) windows \"$title\""
  elif ! cmp -s "$dir/second.hex" "$dir/expected.hex"; then
    why="Ctrl+S did not save the handed file as Linux does: $(cmp "$dir/second.hex" "$dir/expected.hex" 2>&1 || true)"
  elif ! cmp -s "$dir/first.hex" "$fixtures/t5100-1840.hex"; then
    why="the first file changed"
  fi
  menu "$id" e
fi
ended editor_handover "$first" "$why"

# Any character in a path (the prefix's code page is 1252): the editor
# opens 测试\Prüfung-ä.hex named on its command line and saves it with
# Ctrl+S; File > Open starts in that folder and opens another image there,
# which Ctrl+S saves too; both byte for byte as tarn-keys writes them on
# Linux.
dir="$work/editor_unicode"
mkdir -p "$dir/测试"
cp "$fixtures/t5100-1840.hex" "$dir/测试/Prüfung-ä.hex"
cp "$fixtures/t5100-classic.hex" "$dir/测试/second.hex"
cp "$fixtures/t5100-1840.hex" "$dir/first.expected"
cp "$fixtures/t5100-classic.hex" "$dir/second.expected"
"$linux/tarn-keys" set-ua "$dir/first.expected" 12345678 >/dev/null
"$linux/tarn-keys" set-ua "$dir/second.expected" 12345678 >/dev/null
start_editor "$dir" '测试\Prüfung-ä.hex'
why=""
if [ -z "$id" ]; then
  why="no window \"$title\""
else
  if ! saved_as "$dir/测试/Prüfung-ä.hex" "$dir/first.expected"; then
    why="Ctrl+S did not save the image named on the command line"
  else
    open_file second.hex
    if ! saved_as "$dir/测试/second.hex" "$dir/second.expected"; then
      why="the image chosen in the Open dialog was not opened and saved"
    fi
  fi
  menu "$id" e
fi
ended editor_unicode "$pid" "$why"

# An edit not saved: Exit asks, Discard ends without writing.
dir="$work/editor_discard"
mkdir -p "$dir"
cp "$fixtures/t5100-classic.hex" "$dir/image.hex"
start_editor "$dir" image.hex
why=""
if [ -z "$id" ]; then
  why="no window \"$title\""
else
  type_ua "$id" 12121212
  menu "$id" e
  if ! wait_windows 2; then
    why="File > Exit with an edit asked nothing"
  else
    xdo key d
  fi
fi
set +e
wait_end "$pid"
code=$?
set -e
if [ -z "$why" ]; then
  if [ "$code" != 0 ]; then
    why="Discard: exit code $code"
  elif ! cmp -s "$dir/image.hex" "$fixtures/t5100-classic.hex"; then
    why="Discard changed the file"
  fi
fi
report editor_discard "$why"

# With no image open, File > Open starts in the user's documents, not in
# the folder the editor started in (which holds other files): a name typed
# alone is found there.
dir="$work/editor_documents"
mkdir -p "$dir"
echo "not an image" >"$dir/notes.txt"
documents="$(winepath -u "$(wine cmd /c 'echo %USERPROFILE%' | tr -d '\r')\\Documents")"
mkdir -p "$documents"
cp "$fixtures/t5100-classic.hex" "$documents/tarn-documents.hex"
cp "$fixtures/t5100-classic.hex" "$work/documents.expected"
"$linux/tarn-keys" set-ua "$work/documents.expected" 12345678 >/dev/null
start_editor "$dir" ""
why=""
if [ -z "$id" ]; then
  why="no window \"$title\""
else
  open_file tarn-documents.hex
  if ! saved_as "$documents/tarn-documents.hex" "$work/documents.expected"; then
    why="the Open dialog did not start in the documents folder ($documents)"
  fi
  menu "$id" e
fi
rm -f "$documents/tarn-documents.hex"
ended editor_documents "$pid" "$why"

# The display at 150 per cent (144 dpi): the programs are DPI-aware, so the
# editor lays its window out at that scale itself, half as large again as
# at 96 dpi in each direction (Windows would otherwise stretch its picture).
dir="$work/editor_scaled"
mkdir -p "$dir"
cp "$fixtures/t5100-1840.hex" "$dir/image.hex"
# width_at DPI: the editor window's width when the display has DPI
width_at() {
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  start_editor "$dir" image.hex
  local w=0
  [ -n "$id" ] && w="$(xdo getwindowgeometry "$id" | sed -n 's/^ *Geometry: \([0-9]*\)x.*/\1/p')"
  menu "$id" e
  set +e
  wait_end "$pid"
  set -e
  echo "${w:-0}"
}
narrow="$(width_at 96)"
wide="$(width_at 144)"
why=""
if [ "$narrow" -le 0 ] || [ $((wide * 10)) -lt $((narrow * 14)) ] || [ $((wide * 10)) -gt $((narrow * 16)) ]; then
  why="the window is $narrow pixels wide at 96 dpi and $wide at 144"
fi
report editor_scaled "$why"

exit $failed
