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
programs=(sieve fib loops numbers compile compile-long sort strings
  ackermann defining matmul dispatch fillmove hashtable pictures bytecode)
compile_words=3000
compile_long_words=8000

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
# And with long scattered names, more of them.
compile_long_result="$("$bench/generate-compile.sh" "$compile_long_words" "$work/compile-long.fs" long)"

# pforth's stock dictionary has about 40 KB of code room, too little for the
# compile benchmark: every pforth run uses a copy saved with more room.
printf '%s\n' '4000000 CODE-SIZE !' '1000000 HEADERS-SIZE !' \
  "c\" $work/pforth.dic\" SAVE-FORTH" > "$work/save-dictionary.fs"
pforth -q "$work/save-dictionary.fs" </dev/null >/dev/null
[ -s "$work/pforth.dic" ] || { echo "run.sh: pforth did not save its dictionary" >&2; exit 1; }

q() { printf '%q' "$1"; }

# source SYSTEM PROGRAM: the file that SYSTEM reads for PROGRAM
source_of() {
  if [ "$2" = compile ] || [ "$2" = compile-long ]; then echo "$work/$2.fs"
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
    compile-long) echo "$compile_long_result " ;;
    sort) echo "0 59934 " ;;
    strings) echo "3559567 " ;;
    ackermann) echo "25000 " ;;
    defining) echo "3600000 " ;;
    matmul) echo "2022750 " ;;
    dispatch) echo "4500000 " ;;
    fillmove) echo "15789792 " ;;
    hashtable) echo "40000 " ;;
    pictures) echo "126858185 " ;;
    bytecode) echo "20100 2406000 " ;;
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
  "loops 36635141, numbers 1416674, compile $compile_result," \
  "compile-long $compile_long_result, sort 0 59934," \
  "strings 3559567, ackermann 25000, defining 3600000, matmul 2022750," \
  "dispatch 4500000, fillmove 15789792, hashtable 40000, pictures 126858185," \
  "bytecode 20100 2406000; on all four systems."

# ---- times ----------------------------------------------------------------
# The timed runs come in rounds of two runs per system, each round over all
# programs, so that a change in the machine's load between rounds falls on
# all four systems alike. Each round's mean of a system's two runs is its
# time in that round; a ratio is taken round by round, and the table gives
# the median of the rounds and their spread (lowest and highest round).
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
        --export-json "$work/$p.$r.json" "${args[@]}" > "$work/hyperfine.log" 2>&1; then
      cat "$work/hyperfine.log" >&2
      exit 1
    fi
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
echo "(below 1: Tarn is faster), each the median of the rounds with the lowest"
echo "and the highest round:"
echo
python3 - "$work" "$rounds" "${programs[@]}" start-up <<'EOF'
import json, statistics, sys
work, rounds, programs = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
systems = ["tarn", "gforth-fast", "gforth-itc", "pforth"]
def spread(xs, form):
    return (form % statistics.median(xs)) + " " + (form % min(xs)) + "-" + (form % max(xs))
print("%-13s %-20s %-20s %-20s %-20s" % ("program", "tarn ms", "tarn/fast", "tarn/itc", "tarn/pf"))
for p in programs:
    per = {s: [] for s in systems}  # each round's mean, in ms
    for r in range(1, rounds + 1):
        with open(f"{work}/{p}.{r}.json") as f:
            for result in json.load(f)["results"]:
                per[result["command"]].append(1000 * statistics.mean(result["times"]))
    cells = [spread(per["tarn"], "%.1f")]
    for peer in systems[1:]:
        cells.append(spread([t / o for t, o in zip(per["tarn"], per[peer])], "%.2f"))
    print("%-13s %-20s %-20s %-20s %-20s" % (p, *cells))
EOF
echo
echo "program          tarn ms   peer ms   tarn/peer"
while read -r p t o; do
  awk -v p="$p" -v t="$t" -v o="$o" 'BEGIN { printf "%-12s %9.1f %9.1f   %9.2f\n", p, t, o, t / o }'
done < "$work/peers"
echo
echo "The Forth rows: $rounds rounds of two runs of each system, the round's mean its"
echo "time there; start-up: the same systems on an empty source file. The other rows:"
echo "medians of $runs runs, against their own peer: hex-1840, hex-classic: a full-size"
echo "HEX image opened and saved by editor-core.exe, against srec_cat reading and writing"
echo "it (in /dev/shm where it is a memory file system: there the save's flushes cost"
echo "nothing); editor: the editor's start until its message loop runs, against a"
echo "minimal Qt window (both offscreen); editor/text: the same start against the"
echo "minimal window holding one line edit (the least a window that shows text pays:"
echo "its fonts found and loaded)."
