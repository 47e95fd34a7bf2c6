#!/usr/bin/env python3
"""Times the whole read-parse-write cycle of a full-size HEX image in each
layout: tarn running bench/hex/cycle.fs on editor-core.exe, side by side with
srec_cat reading and writing the same file. Medians of RUNS processes each;
the tarn start-up alone (an empty script) is shown for reference.

    cycle_bench.py BUILD_DIR [RUNS] [--rows]

The cycles run in a folder on a memory file system (/dev/shm) when there is
one: tarn's save makes the file safe on the disk before it replaces the old
one (the new file and its folder flushed), srec_cat flushes nothing, and on a
memory file system a flush costs nothing, so both sides are timed doing the
same work. Without --rows the cycle is also timed in a folder on the disk,
where the flush is part of tarn's time (a millisecond to several, as the
disk answers).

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


def memory_folder():
    """A folder on a memory file system, or None."""
    try:
        with open("/proc/mounts") as mounts:
            if any(line.split()[1:3] == ["/dev/shm", "tmpfs"] for line in mounts):
                if os.access("/dev/shm", os.W_OK):
                    return "/dev/shm"
    except OSError:
        pass
    return None


def table(tarn, core, srec, work, runs, where):
    print(f"{where}:")
    print(f"{'image':<18}{'bytes':>7}{'tarn cycle':>13}{'srec_cat':>11}{'ratio':>8}")
    for name, size, a, b in cycles(tarn, core, srec, work, runs):
        print(f"{name:<18}{size:>7}{a:>10.2f} ms{b:>8.2f} ms{a / b:>8.2f}")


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
    memory = memory_folder()
    work = tempfile.mkdtemp(prefix="tarn-bench-", dir=memory)
    disk = None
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
        table(tarn, core, srec, work, runs,
              f"in {work} (memory)" if memory else f"in {work} (no memory file system here)")
        if memory:
            disk = tempfile.mkdtemp(prefix="tarn-bench-")
            for name in ("full-1840.hex", "full-classic.hex"):
                shutil.copyfile(os.path.join(work, name), os.path.join(disk, name))
            table(tarn, core, srec, disk, runs, f"in {disk} (disk: tarn's save flushes the file and its folder)")
        print(f"(medians of {runs} runs; each cycle is a whole process: load the image, "
              "read, parse, write back, truncate, exit)")
    finally:
        shutil.rmtree(work)
        if disk:
            shutil.rmtree(disk)


if __name__ == "__main__":
    main()
