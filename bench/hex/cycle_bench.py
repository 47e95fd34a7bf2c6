#!/usr/bin/env python3
"""Times the whole read-parse-write cycle of a full-size HEX image in each
layout: tarn running bench/hex/cycle.fs on editor-core.exe, side by side with
srec_cat reading and writing the same file. Medians of RUNS processes each;
the tarn start-up alone (an empty script) is shown for reference.

    cycle_bench.py BUILD_DIR [RUNS] [--rows]

With --rows only one line per image is printed, "hex-LAYOUT TARN_MS
SREC_CAT_MS" (LAYOUT: 1840 or classic), for bench/run.sh's table.
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def timed(command, stdin_path=None):
    with open(stdin_path or os.devnull, "rb") as stdin:
        start = time.perf_counter()
        done = subprocess.run(command, stdin=stdin, stdout=subprocess.DEVNULL,
                              stderr=subprocess.PIPE)
        elapsed = time.perf_counter() - start
    return elapsed, done.returncode, done.stderr


def median_ms(samples):
    return statistics.median(samples) * 1000.0


def cycles(tarn, core, srec, work, runs):
    """(image, bytes, tarn median, srec_cat median) in ms for each layout."""
    cycle = os.path.join(HERE, "cycle.fs")
    for name in ("full-1840.hex", "full-classic.hex"):
        source = os.path.join(work, name)
        target = os.path.join(work, "work.hex")
        out = os.path.join(work, "srec-out.hex")
        ours, theirs = [], []
        for _ in range(runs):
            shutil.copyfile(source, target)
            t, code, err = timed([tarn, "--no-console", core, target], cycle)
            if code != 0:
                sys.exit(f"tarn refused {name} (exit {code}): {err.decode()}")
            ours.append(t)
            t, code, err = timed([srec, source, "-Intel", "-o", out, "-Intel"])
            if code != 0:
                sys.exit(f"srec_cat failed on {name}: {err.decode()}")
            theirs.append(t)
        yield name, os.path.getsize(source), median_ms(ours), median_ms(theirs)


def main():
    args = [a for a in sys.argv[1:] if a != "--rows"]
    rows = len(args) < len(sys.argv) - 1
    build = args[0]
    runs = int(args[1]) if len(args) > 1 else 30
    tarn = os.path.join(build, "tarn")
    core = os.path.join(build, "editor-core.exe")
    srec = shutil.which("srec_cat")
    for path in (tarn, core):
        if not os.path.exists(path):
            sys.exit(f"missing {path}: build first")
    if not srec:
        sys.exit("missing srec_cat (Debian package srecord)")
    work = tempfile.mkdtemp(prefix="tarn-bench-")
    try:
        subprocess.run([sys.executable, os.path.join(HERE, "make_full.py"), work], check=True)
        if rows:
            for name, _, a, b in cycles(tarn, core, srec, work, runs):
                print(f"hex-{name[len('full-'):-len('.hex')]} {a:.2f} {b:.2f}")
            return
        empty = os.path.join(work, "empty.fs")
        with open(empty, "w") as f:
            f.write("0 BYE\n")
        start_up = []
        for _ in range(runs):
            t, code, _ = timed([tarn, "--no-console", core], empty)
            start_up.append(t)
        print(f"tarn start-up alone (editor-core.exe, '0 BYE'): {median_ms(start_up):6.2f} ms")
        print(f"{'image':<18}{'bytes':>7}{'tarn cycle':>13}{'srec_cat':>11}{'ratio':>8}")
        for name, size, a, b in cycles(tarn, core, srec, work, runs):
            print(f"{name:<18}{size:>7}{a:>10.2f} ms{b:>8.2f} ms{a / b:>8.2f}")
        print(f"(medians of {runs} runs; each cycle is a whole process: load the image, "
              "read, parse, write back, truncate, exit)")
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
