#!/usr/bin/env bash
# Installs Tarn-5100-setup.exe silently under wine in a fresh 64-bit prefix
# and checks what it laid down and what runs from it, then uninstalls it:
#
#   default      /S alone installs into Program Files (64-bit) and registers
#                the uninstaller (Publisher, EstimatedSize, no PATH entry);
#                /S _?=DIR with the registered command removes it all again
#   files        /S /PATH /D=DIR (a folder with a space) holds every file,
#                each the same as the build's, every .exe a 64-bit program
#                with its icon, version information and manifest, stripped,
#                the Start-menu entry, the folder on PATH, "Open with" for
#                .hex .ihx .ihex with no default program taken
#   console      the installed forth.exe typed in its folder: output as the
#                Linux build's tarn forth.exe
#   help         tarn.exe --help tells how a Windows console program ends
#   tarn-keys    tarn-keys typed in the install folder (the program, not an
#                image), and from elsewhere through PATH: output and exit
#                code as the Linux build's tarn-keys
#   carried      tarn.exe --bundle forth.tarn: the program gets every
#                argument (tarn's options too) and SAVE writes the image a
#                plain run writes, as on Linux
#   damaged      a damaged trailer: exit code 2 and one line "tarn: ..."
#   reinstall    an install into another folder replaces the first: its
#                files go, one entry is left
#   uninstall    removes the files, the entry, the registration, the PATH
#                entry and the file types, keeps a file of the user's
#
# A program that wine cannot run as 64-bit exits 0 and prints nothing, so
# output is always compared, and the Linux output must not be empty.
#
#   tests/wine/install_test.sh [WINDOWS_BUILD [LINUX_BUILD]]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
win="$(cd "${1:-$root/build-windows}" && pwd)"
linux="$(cd "${2:-$root/build}" && pwd)"

# shellcheck source=tests/wine/wine_env.sh
. "$here/wine_env.sh"
wine_begin

drive="$WINEPREFIX/drive_c"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tarn-5100'
menu="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Tarn-5100.lnk"
files=(Tarn-5100.exe tarn-keys.exe forth.exe forth2012.exe tarn.exe tarnw.exe
  forth.tarn forth2012.tarn editor-core.tarn tarn5100.tarn tarn-keys.tarn)
environment='HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\Environment'

# The machine's PATH, as reg prints it.
machinePath() {
  wine reg query "$environment" /v Path 2>/dev/null | tr -d '\r' |
    sed -n 's/^ *Path *REG_[A-Z_]* *//p'
}

# The default value (or the value NAME) of a key under HKLM\Software\Classes;
# empty when there is none.
classes() {
  wine reg query "HKLM\\Software\\Classes\\$1" ${2:+/v "$2"} ${2:-/ve} 2>/dev/null | tr -d '\r' |
    sed -n "s/^ *${2:-(Default)} *REG_[A-Z_]* *//p" | grep -v -x '(value not set)' || true
}

# batch LINE: runs LINE as cmd runs a line of a batch file. The installer
# and the uninstaller read /D= and _?= from their command line as typed,
# unquoted even with spaces, which wine's own quoting of arguments would
# not leave them.
batch() {
  printf '@%s\r\n' "$1" >"$drive/install-test.cmd"
  wine cmd /c 'C:\install-test.cmd'
}

# The value of NAME under the uninstall key, as reg prints it; empty when none.
registered() {
  wine reg query "$key" /v "$1" 2>/dev/null | tr -d '\r' |
    sed -n "s/^ *$1 *REG_[A-Z_]* *//p"
}

# The machine a PE file is made for, from its header (the offset of the PE
# header at 0x3C, the machine two bytes after its signature): 8664 for a
# 64-bit program, 014c for a 32-bit one.
peMachine() {
  local at
  at=$(od -An -tu4 -j60 -N4 "$1" | tr -d ' ')
  od -An -tx2 -j$((at + 4)) -N2 "$1" | tr -d ' '
}

# The resource types a program carries, as numbers (python3-pefile, the
# system's Python): 3 14 an icon, 16 version information, 24 a manifest.
resources() {
  /usr/bin/python3 -c '
import pefile, sys
pe = pefile.PE(sys.argv[1])
print(" ".join(str(e.id) for e in sorted(pe.DIRECTORY_ENTRY_RESOURCE.entries, key=lambda e: e.id)))
' "$1" 2>/dev/null
}

# The first file of the install missing from, or differing in, FOLDER.
different() {
  for f in "${files[@]}"; do
    if ! cmp -s "$win/$f" "$1/$f"; then
      echo "$f"
      return
    fi
  done
}

# ---- default: Program Files, the registration, the registered uninstaller

wine "$win/Tarn-5100-setup.exe" /S
programs="$drive/Program Files/Tarn-5100"
why=""
uninstall="$(registered UninstallString)"
if [ -n "$(different "$programs")" ]; then
  why="$(different "$programs") is not in Program Files\\Tarn-5100 as built"
elif [ "$uninstall" != '"C:\Program Files\Tarn-5100\Uninstall.exe"' ]; then
  why="UninstallString is <$uninstall>"
elif [ "$(registered DisplayVersion)" = "" ] || [ "$(registered InstallLocation)" != 'C:\Program Files\Tarn-5100' ]; then
  why="the registration lacks DisplayVersion or InstallLocation"
elif [ "$(registered Publisher)" != "The Tarn developers" ] || [ -z "$(registered EstimatedSize)" ]; then
  why="the registration lacks Publisher or EstimatedSize"
elif [[ "$(machinePath)" == *Tarn-5100* ]]; then
  why="PATH got the folder though /PATH was not given"
else
  batch '"C:\Program Files\Tarn-5100\Uninstall.exe" /S _?=C:\Program Files\Tarn-5100'
  left="$(ls -A "$programs")"
  if [ "$left" != "Uninstall.exe" ]; then
    why="after uninstalling, Program Files\\Tarn-5100 holds: $left"
  elif [ -n "$(registered UninstallString)" ]; then
    why="the registration is still there"
  fi
fi
report default "$why"

# ---- files: a folder of the user's choice

batch "\"$(winepath -w "$win/Tarn-5100-setup.exe")\" /S /PATH /D=C:\\Tarn test"
dir="$drive/Tarn test"
why=""
pe32=""
unmarked=""
for f in "${files[@]}"; do
  if [[ $f == *.exe ]] && [ "$(peMachine "$dir/$f")" != 8664 ]; then pe32="$f"; fi
  if [[ $f == *.exe ]] && [ "$(resources "$dir/$f")" != "3 14 16 24" ]; then unmarked="$f"; fi
done
if [ -n "$(different "$dir")" ]; then
  why="$(different "$dir") is not in C:\\Tarn test as built"
elif [ -n "$pe32" ]; then
  why="$pe32 is no 64-bit program"
elif [ -n "$unmarked" ]; then
  why="$unmarked lacks its icon, version information or manifest: <$(resources "$dir/$unmarked")>"
elif x86_64-w64-mingw32-objdump -h "$dir/tarn.exe" | grep -q '\.debug_info'; then
  why="tarn.exe carries its debugging information"
elif [ ! -s "$dir/Uninstall.exe" ]; then
  why="no Uninstall.exe"
elif [ ! -s "$menu" ]; then
  why="no Start-menu entry"
elif [ "$(registered InstallLocation)" != 'C:\Tarn test' ]; then
  why="InstallLocation is <$(registered InstallLocation)>"
elif [[ ";$(machinePath);" != *";C:\Tarn test;"* ]]; then
  why="the folder is not on PATH: <$(machinePath)>"
elif [ "$(classes 'Tarn5100.HexFile\shell\open\command')" != '"C:\Tarn test\Tarn-5100.exe" "%1"' ]; then
  why="no command to open a HEX file: <$(classes 'Tarn5100.HexFile\shell\open\command')>"
fi
for ext in .hex .ihx .ihex; do
  if [ -z "$why" ] && ! wine reg query "HKLM\\Software\\Classes\\$ext\\OpenWithProgids" /v Tarn5100.HexFile >/dev/null 2>&1; then
    why="$ext does not offer Tarn-5100"
  elif [ -z "$why" ] && [ -n "$(classes "$ext")" ]; then
    why="$ext got a default program: <$(classes "$ext")>"
  fi
done
report files "$why"

# compare NAME CODE LINUX_OUT WINDOWS_OUT LINUX_CODE WINDOWS_CODE
compare() {
  local why=""
  if [ ! -s "$3" ]; then
    why="the Linux build printed nothing"
  elif ! cmp -s "$3" "$4"; then
    why="output differs: $(cmp "$3" "$4" 2>&1 || true)"
  elif [ "$5" != "$2" ] || [ "$6" != "$2" ]; then
    why="exit codes: Linux $5, Windows $6, expected $2"
  fi
  report "$1" "$why"
}

# ---- console: the installed forth.exe, typed in its folder

in="$root/tests/wine/cases/arithmetic.fs"
set +e
"$linux/tarn" --no-console "$linux/forth.exe" <"$in" >"$work/console.linux"
linuxCode=$?
(cd "$dir" && wine cmd /c forth <"$in" >"$work/console.windows")
windowsCode=$?
set -e
compare console 0 "$work/console.linux" "$work/console.windows" $linuxCode $windowsCode

# ---- help: the ways a Windows console program ends, not POSIX signals

help="$(wine 'C:\Tarn test\tarn.exe' --help | tr -d '\r')"
why=""
if [[ "$help" != "usage: tarn [--no-console] [--dictionary MB] [IMAGE [ARGS...]]"* ]]; then
  why="no usage line: <${help:0:80}>"
elif [[ "$help" != *"  0xC000013A  ended by Ctrl+C or Ctrl+Break, by closing the console, or at"* ]]; then
  why="the help does not name the console's ending"
elif [[ "$help" == *"128+S"* ]] || [[ "$help" == *"SIGTERM"* ]]; then
  why="the help names POSIX signals"
fi
report help "$why"

# ---- tarn-keys: the command beside the machine (no arguments: usage, code 2)

keysCases=(
  "0 --help"
  "2"
)
for entry in "${keysCases[@]}"; do
  read -r code args <<<"$entry"
  set +e
  # shellcheck disable=SC2086  # the arguments are words
  "$linux/tarn-keys" $args </dev/null >"$work/keys.linux"
  linuxCode=$?
  # shellcheck disable=SC2086
  (cd "$dir" && wine cmd /c tarn-keys $args </dev/null >"$work/keys.windows")
  windowsCode=$?
  set -e
  compare "tarn-keys${args:+ $args}" "$code" "$work/keys.linux" "$work/keys.windows" \
    $linuxCode $windowsCode
done

# ---- tarn-keys through PATH, typed in another folder

set +e
"$linux/tarn-keys" --help </dev/null >"$work/keys.linux"
linuxCode=$?
(cd "$work" && wine cmd /c tarn-keys --help </dev/null >"$work/keys.windows")
windowsCode=$?
set -e
compare "tarn-keys on PATH" 0 "$work/keys.linux" "$work/keys.windows" $linuxCode $windowsCode

# ---- carried: forth.tarn bundled by the installed tarn.exe

mkdir -p "$work/carried/linux" "$work/carried/windows"
wine "$dir/tarn.exe" --bundle "$(winepath -w "$dir/forth.tarn")" \
  "$(winepath -w "$work/carried/forth-appended.exe")"
cat >"$work/carried.fs" <<'EOF'
: SHOW  91 EMIT COUNT TYPE 93 EMIT CR ;
CMD-LINE SHOW ARG SHOW ARG SHOW ARG SHOW
: DOUBLED 2 * ;
21 DOUBLED . CR
SAVE saved.exe
5 BYE
EOF
carriedArgs=(--help "two words" --no-console)
set +e
(cd "$work/carried/linux" &&
  "$linux/tarn" "$linux/forth.exe" "${carriedArgs[@]}" <"$work/carried.fs" >../linux.out)
linuxCode=$?
(cd "$work/carried/windows" &&
  wine ../forth-appended.exe "${carriedArgs[@]}" <"$work/carried.fs" >../windows.out)
windowsCode=$?
set -e
if [ ! -s "$work/carried/linux/saved.exe" ]; then
  report "carried SAVE" "the Linux build saved nothing"
elif ! cmp -s "$work/carried/linux/saved.exe" "$work/carried/windows/saved.exe"; then
  report "carried SAVE" "the saved images differ"
else
  report "carried SAVE" ""
fi
compare carried 5 "$work/carried/linux.out" "$work/carried/windows.out" $linuxCode $windowsCode

# ---- damaged: the length in the trailer one too large

damaged="$work/carried/damaged.exe"
python3 - "$work/carried/forth-appended.exe" "$damaged" <<'EOF'
import struct, sys
data = bytearray(open(sys.argv[1], "rb").read())
length = struct.unpack_from("<Q", data, len(data) - 24)[0]
struct.pack_into("<Q", data, len(data) - 24, length + 1)
open(sys.argv[2], "wb").write(data)
EOF
set +e
wine "$damaged" </dev/null >"$work/damaged.out" 2>"$work/damaged.err"
code=$?
set -e
err="$(tr -d '\r' <"$work/damaged.err")"
why=""
if [ "$code" != 2 ]; then
  why="exit code $code"
elif [ -s "$work/damaged.out" ]; then
  why="it printed on standard output"
elif ! [[ "$err" =~ ^tarn:\ .*damaged\.exe:\ the\ trailer\ of\ the\ image\ appended\ to\ this\ program\ is\ damaged$ ]]; then
  why="standard error: <$err>"
fi
report damaged "$why"

# ---- reinstall: into another folder, with the folder on PATH again; the
# first copy goes, with its PATH entry

batch "\"$(winepath -w "$win/Tarn-5100-setup.exe")\" /S /PATH /D=C:\\Tarn second"
second="$drive/Tarn second"
why=""
if [ -n "$(different "$second")" ]; then
  why="$(different "$second") is not in C:\\Tarn second as built"
elif [ -e "$dir" ]; then
  why="the first copy is left: $(ls -A "$dir" | tr '\n' ' ')"
elif [ "$(registered InstallLocation)" != 'C:\Tarn second' ]; then
  why="InstallLocation is <$(registered InstallLocation)>"
elif [[ ";$(machinePath);" == *";C:\Tarn test;"* ]]; then
  why="the first copy's folder is still on PATH"
elif [[ ";$(machinePath);" != *";C:\Tarn second;"* ]]; then
  why="the second copy's folder is not on PATH"
fi
report reinstall "$why"

# ---- uninstall: waits (_?=), leaves only itself and the user's file, and
# takes the PATH entry and the file types with it

echo "mine" >"$second/notes.txt"
pathBefore="$(machinePath)"
added=';C:\Tarn second'  # what the install added at the end
batch '"C:\Tarn second\Uninstall.exe" /S _?=C:\Tarn second'
left="$(ls -A "$second" | tr '\n' ' ')"
why=""
if [ "$left" != "Uninstall.exe notes.txt " ]; then
  why="the folder holds: $left"
elif [ -e "$menu" ]; then
  why="the Start-menu entry is still there"
elif [ -n "$(registered UninstallString)" ]; then
  why="the registration is still there"
elif [[ "$(machinePath)" == *Tarn* ]]; then
  why="PATH keeps the folder: <$(machinePath)>"
elif [ "$(machinePath)" != "${pathBefore%"$added"}" ]; then
  why="PATH changed otherwise: <$pathBefore> to <$(machinePath)>"
elif [ -n "$(classes 'Tarn5100.HexFile\shell\open\command')" ]; then
  why="the program id is still there"
elif wine reg query 'HKLM\Software\Classes\.hex\OpenWithProgids' /v Tarn5100.HexFile >/dev/null 2>&1; then
  why=".hex still offers Tarn-5100"
fi
report uninstall "$why"

exit $failed
