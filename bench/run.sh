#!/usr/bin/env bash
# Runs the benchmark programs on Tarn, gforth-fast, gforth-itc and pforth,
# and the device image's HEX cycle and the editor's start beside their own
# peers (srec_cat, a minimal Qt window), and prints one table: per program
# Tarn's time, each peer's time and Tarn's time divided by each peer's.
#
#   bench/run.sh [BUILD_DIR]
#
# BUILD_DIR (or $TARN_BUILD) is Tarn's build folder, build/ by default; it is
# built or brought up to date first. $BENCH_RUNS timed runs per program and
# system (10 by default, taken in rounds of two) follow $BENCH_WARMUP untimed
# ones (1). Installs gforth, pforth and hyperfine with apt-get when they are
# missing (as root, or through sudo).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bench="$here/bench"
build="${1:-${TARN_BUILD:-$here/build}}"
runs="${BENCH_RUNS:-10}"
warmup="${BENCH_WARMUP:-1}"
programs=(sieve fib loops numbers compile sort strings)
compile_words=3000

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# ---- what the benchmark needs --------------------------------------------
"$here/scripts/setup.sh" gforth pforth hyperfine
# Tarn built or brought up to date. When the whole build fails (a tree in
# the middle of a change elsewhere), the targets the benchmark runs are
# built alone; when those fail too, nothing is timed.
log="$work/build.log"
if ! "$here/scripts/build.sh" "$build" > "$log" 2>&1; then
  if [ -f "$build/build.ninja" ] && ninja -C "$build" tarn forth_image editor_core tarn5100 >> "$log" 2>&1; then
    echo "run.sh: warning: the full build failed; the benchmark's targets alone are up to date:" >&2
    grep -m 3 -E 'error|Error' "$log" >&2 || true
  else
    cat "$log" >&2
    echo "run.sh: building Tarn failed" >&2
    exit 1
  fi
fi
build="$(cd "$build" && pwd)"
if grep -q '^TARN_SANITIZE:BOOL=ON' "$build/CMakeCache.txt"; then
  echo "run.sh: $build is a sanitizer build; give an ordinary build folder" >&2
  exit 2
fi
tarn_type="$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$build/CMakeCache.txt")"
case "${tarn_type:-RelWithDebInfo}" in
  Release | RelWithDebInfo) ;;
  *) echo "run.sh: warning: $build is a $tarn_type build; its times mean little" >&2 ;;
esac

# The generated source of the compile benchmark serves all three systems.
compile_result="$("$bench/generate-compile.sh" "$compile_words" "$work/compile.fs")"

# pforth's stock dictionary has about 40 KB of code room, too little for the
# compile benchmark: every pforth run uses a copy saved with more room.
printf '%s\n' '4000000 CODE-SIZE !' '1000000 HEADERS-SIZE !' \
  "c\" $work/pforth.dic\" SAVE-FORTH" > "$work/save-dictionary.fs"
pforth -q "$work/save-dictionary.fs" </dev/null >/dev/null
[ -s "$work/pforth.dic" ] || { echo "run.sh: pforth did not save its dictionary" >&2; exit 1; }

q() { printf '%q' "$1"; }

# source SYSTEM PROGRAM: the file that SYSTEM reads for PROGRAM
source_of() {
  if [ "$2" = compile ]; then echo "$work/compile.fs"
  elif [ "$1" = tarn ]; then echo "$bench/tarn/$2.fs"
  else echo "$bench/gforth/$2.fs"
  fi
}

# command SYSTEM FILE: the shell command that runs FILE on SYSTEM
command_of() {
  case "$1" in
    tarn) echo "$(q "$build/tarn") --no-console $(q "$build/forth.exe") < $(q "$2")" ;;
    gforth-fast | gforth-itc) echo "$1 $(q "$2") -e bye < /dev/null" ;;
    pforth) echo "pforth -q -d$(q "$work/pforth.dic") $(q "$2") < /dev/null" ;;
  esac
}
systems=(tarn gforth-fast gforth-itc pforth)

# ---- each result checked once on each system ------------------------------
# The line of numbers that SHOW in numbers.fs prints: i - 25000, 3i, 10^6 i.
show_line=""
for ((i = 0; i < 10000; i++)); do
  show_line+="$((i - 25000)) $((i * 3)) $((i * 1000000)) "
done
echo "$show_line" > "$work/numbers.show"

# expect_line PROGRAM, expect_count PROGRAM: the whole line that the program
# must print, and how many times
expect_line() {
  case "$1" in
    sieve) echo "1899 PRIMES" ;;
    fib) printf '75025 %.0s' {1..40} ;;
    loops) echo "36635141 " ;;
    numbers) echo "1416674 " ;;
    compile) echo "$compile_result " ;;
    sort) echo "0 59934 " ;;
    strings) echo "3559567 " ;;
  esac
}
expect_count() { if [ "$1" = sieve ]; then echo 1000; else echo 1; fi; }

failed=0
for p in "${programs[@]}"; do
  for s in "${systems[@]}"; do
    out="$work/$s-$p.out"
    if ! sh -c "$(command_of "$s" "$(source_of "$s" "$p")")" > "$out" 2>&1; then
      echo "check: $p on $s exited with an error" >&2
      failed=1
      continue
    fi
    tr -d '\r' < "$out" > "$out.lf"
    n="$(grep -c -x -F -e "$(expect_line "$p")" "$out.lf" || true)"
    if [ "$n" != "$(expect_count "$p")" ]; then
      echo "check: $p on $s printed the expected result $n times, not $(expect_count "$p")" >&2
      failed=1
    fi
    if [ "$p" = numbers ] && ! grep -q -x -F -f "$work/numbers.show" "$out.lf"; then
      echo "check: numbers on $s printed other numbers than expected" >&2
      failed=1
    fi
  done
done
[ "$failed" = 0 ] || { echo "run.sh: wrong results; no times taken" >&2; exit 1; }
echo "Results checked: sieve 1899 primes (x1000), fib(25) = 75025 (x40)," \
  "loops 36635141, numbers 1416674, compile $compile_result, sort 0 59934," \
  "strings 3559567; on all four systems."

# ---- times ----------------------------------------------------------------
# The timed runs come in rounds of two runs per system, each round over all
# programs, so that a change in the machine's load between rounds falls on
# all four systems alike. The figure kept is the best of all rounds.
# best SYSTEM PROGRAM: the shortest run, in milliseconds (hyperfine gives seconds)
best() { awk -v s="$1" -v p="$2" '$1 == s && $2 == p && (b == "" || $3 < b) { b = $3 } END { print b * 1000 }' "$work/times"; }
: > "$work/times"
: > "$work/empty.fs"
rounds=$(((runs + 1) / 2))
for ((r = 1; r <= rounds; r++)); do
  echo "Timing, round $r of $rounds ..." >&2
  if [ "$r" = 1 ]; then w="$warmup"; else w=0; fi
  for p in "${programs[@]}" start-up; do
    args=()
    for s in "${systems[@]}"; do
      if [ "$p" = start-up ]; then f="$work/empty.fs"; else f="$(source_of "$s" "$p")"; fi
      args+=(-n "$s" "$(command_of "$s" "$f")")
    done
    # hyperfine's notes (such as the one on runs under 5 ms) are shown only
    # when it fails
    if ! hyperfine --style none --warmup "$w" --runs 2 \
        --export-csv "$work/$p.csv" "${args[@]}" > "$work/hyperfine.log" 2>&1; then
      cat "$work/hyperfine.log" >&2
      exit 1
    fi
    # columns: command,mean,stddev,median,user,system,min,max
    awk -F, -v p="$p" 'NR > 1 { print $1, p, $7 }' "$work/$p.csv" >> "$work/times"
  done
done

# The device image and the editor, each beside its own peer: medians of
# $runs runs, from the scripts that also time them on their own. Their lines
# are "ROW TARN_MS PEER_MS".
echo "Timing the HEX cycle and the editor's start ..." >&2
"$bench/hex_cycle.sh" "$build" "$runs" --rows > "$work/peers"
"$bench/editor_start.sh" "$build" "$runs" --rows >> "$work/peers"

echo
echo "Tarn's time and each peer's (ms), and Tarn's time divided by the peer's"
echo "(below 1: Tarn is faster):"
echo
row() {
  awk -v p="$1" -v t="$2" -v f="$3" -v i="$4" -v pf="$5" -v o="$6" '
    function ms(x, w) { return x == "" ? sprintf("%" w "s", "-") : sprintf("%" w ".1f", x) }
    function by(x, w) { return x == "" ? sprintf("%" w "s", "-") : sprintf("%" w ".2f", t / x) }
    BEGIN { printf "%-12s %8.1f %s %s %s %s   %s %s %s %s\n", p, t, ms(f, 11), ms(i, 10),
      ms(pf, 8), ms(o, 8), by(f, 9), by(i, 8), by(pf, 7), by(o, 10) }'
}
# ROW TARN GFORTH-FAST GFORTH-ITC PFORTH OTHER, in ms; "" for no such peer
printf '%-12s %8s %11s %10s %8s %8s   %9s %8s %7s %10s\n' program tarn gforth-fast gforth-itc \
  pforth other tarn/fast tarn/itc tarn/pf tarn/other
for p in "${programs[@]}" start-up; do
  row "$p" "$(best tarn "$p")" "$(best gforth-fast "$p")" "$(best gforth-itc "$p")" \
    "$(best pforth "$p")" ""
done
while read -r p t o; do row "$p" "$t" "" "" "" "$o"; done < "$work/peers"
echo
echo "The Forth rows: best of $((rounds * 2)) runs; start-up: the same systems on an empty"
echo "source file. The other rows: medians of $runs runs, against their own peer (other):"
echo "hex-1840, hex-classic: a full-size HEX image opened and saved by editor-core.exe,"
echo "against srec_cat reading and writing it (in /dev/shm where it is a memory file"
echo "system: there the save's flushes cost nothing); editor: the editor's start until its"
echo "message loop runs, against a minimal Qt window (both offscreen); editor/text: the"
echo "same start against the minimal window holding one line edit (the least a window"
echo "that shows text pays: its fonts found and loaded)."
