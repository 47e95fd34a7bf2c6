#!/usr/bin/env bash
# Times the benchmark programs with the Windows tarn.exe under wine beside
# the Linux tarn, both running the images of the Linux build, and prints one
# table: per program each one's time and wine's divided by Linux's, whole
# and with the start-up taken off. The start-up (an empty program) has a row
# of its own.
#
#   bench/wine.sh WINBUILD LINUXBUILD
#
# WINBUILD holds tarn.exe (scripts/windows.sh), LINUXBUILD tarn and the
# images. Each program runs once on both first: wine's output must be the
# Linux build's byte for byte (and the HEX cycle's file too), else nothing
# is timed. Then $BENCH_RUNS timed runs (10) after $BENCH_WARMUP untimed
# ones (1) per program and system, with hyperfine; the figure kept is the
# best run. The wine server is kept running throughout, so that no run pays
# for starting it.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bench="$here/bench"
[ $# = 2 ] || { echo "usage: bench/wine.sh WINBUILD LINUXBUILD" >&2; exit 2; }
win="$(cd "$1" && pwd)"
linux="$(cd "$2" && pwd)"
runs="${BENCH_RUNS:-10}"
warmup="${BENCH_WARMUP:-1}"
rows=(sieve fib loops numbers compile sort strings hex-1840 hex-classic start-up)
compile_words=3000  # as bench/run.sh

for f in "$win/tarn.exe" "$linux/tarn" "$linux/forth.exe" "$linux/editor-core.exe"; do
  [ -e "$f" ] || { echo "wine.sh: missing $f: build first" >&2; exit 2; }
done
command -v hyperfine >/dev/null || { echo "wine.sh: needs hyperfine" >&2; exit 2; }

work="$(mktemp -d)"
# shellcheck source=tests/wine/wine_env.sh
. "$here/tests/wine/wine_env.sh"
cleanup() {
  wine_end
  rm -rf "$work"
}
trap cleanup EXIT
wine_prefix "$work"
wineserver -k
wineserver -p  # kept running until wine_end

"$bench/generate-compile.sh" "$compile_words" "$work/compile.fs" >/dev/null
python3 "$bench/hex/make_full.py" "$work" >/dev/null
: >"$work/empty.fs"

q() { printf '%q' "$1"; }

# source ROW: what the row's program reads on standard input
source_of() {
  case "$1" in
    compile) echo "$work/compile.fs" ;;
    start-up) echo "$work/empty.fs" ;;
    hex-*) echo "$bench/hex/cycle.fs" ;;
    *) echo "$bench/tarn/$1.fs" ;;
  esac
}

# command SYSTEM ROW: the shell command that runs ROW on SYSTEM (linux or
# wine); a HEX row works on a copy of its image of its own, which
# prepare ROW makes afresh before every run
command_of() {
  local tarn image=forth.exe arguments=""
  if [ "$1" = wine ]; then tarn="wine $(q "$win/tarn.exe")"; else tarn="$(q "$linux/tarn")"; fi
  case "$2" in
    hex-*)
      image=editor-core.exe
      arguments=" $(q "$work/$1-${2#hex-}.hex")"
      ;;
  esac
  echo "$tarn --no-console $(q "$linux/$image")$arguments < $(q "$(source_of "$2")")"
}
prepare_of() {
  case "$1" in
    hex-*)
      local full
      full="$(q "$work/full-${1#hex-}.hex")"
      echo "cp $full $(q "$work/linux-${1#hex-}.hex") && cp $full $(q "$work/wine-${1#hex-}.hex")"
      ;;
    *) echo true ;;
  esac
}

# ---- each result checked once ---------------------------------------------
failed=0
for r in "${rows[@]}"; do
  sh -c "$(prepare_of "$r")"
  for s in linux wine; do
    sh -c "$(command_of "$s" "$r")" >"$work/$s-$r.out" 2>&1 || true
  done
  if [ ! -s "$work/linux-$r.out" ] || ! cmp -s "$work/linux-$r.out" "$work/wine-$r.out"; then
    echo "check: $r printed other output under wine" >&2
    failed=1
  fi
  case "$r" in
    hex-*)
      if ! cmp -s "$work/linux-${r#hex-}.hex" "$work/wine-${r#hex-}.hex"; then
        echo "check: $r wrote another file under wine" >&2
        failed=1
      fi
      ;;
  esac
done
[ "$failed" = 0 ] || { echo "wine.sh: wrong results; no times taken" >&2; exit 1; }
echo "Results checked: every program printed the same under wine as on Linux," \
  "and the HEX cycles wrote the same files."

# ---- times ----------------------------------------------------------------
: >"$work/times"
for r in "${rows[@]}"; do
  echo "Timing $r ..." >&2
  if ! hyperfine --style none --warmup "$warmup" --runs "$runs" --prepare "$(prepare_of "$r")" \
      --export-csv "$work/$r.csv" -n linux "$(command_of linux "$r")" \
      -n wine "$(command_of wine "$r")" >"$work/hyperfine.log" 2>&1; then
    cat "$work/hyperfine.log" >&2
    exit 1
  fi
  # columns: command,mean,stddev,median,user,system,min,max
  awk -F, -v r="$r" 'NR > 1 { print $1, r, $7 * 1000 }' "$work/$r.csv" >>"$work/times"
done

best() { awk -v s="$1" -v r="$2" '$1 == s && $2 == r { print $3 }' "$work/times"; }
lstart="$(best linux start-up)"
wstart="$(best wine start-up)"
echo
echo "Linux's and wine's time (ms, best of $runs runs), wine's divided by Linux's;"
echo "net: with each one's start-up (the row start-up, an empty program) taken off:"
echo
printf '%-12s %8s %8s %10s   %8s %8s %10s\n' program linux wine wine/linux \
  'net lx' 'net wine' 'net ratio'
for r in "${rows[@]}"; do
  awk -v r="$r" -v l="$(best linux "$r")" -v w="$(best wine "$r")" -v ls="$lstart" -v ws="$wstart" '
    BEGIN {
      printf "%-12s %8.1f %8.1f %10.2f", r, l, w, w / l
      if (r == "start-up" || l - ls <= 0) { printf "   %8s %8s %10s\n", "-", "-", "-"; exit }
      printf "   %8.1f %8.1f %10.2f\n", l - ls, w - ws, (w - ws) / (l - ls)
    }'
done
echo
echo "hex-1840, hex-classic: a full-size image (bench/hex/make_full.py) opened and"
echo "saved back by editor-core.exe running bench/hex/cycle.fs."
