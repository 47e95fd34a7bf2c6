#!/usr/bin/env python3
"""Times the start of the Tarn-5100 editor against a minimal Qt 6 Widgets
program, and one Open and one Save of a full-size image.

    editor_start_timer.py BUILD_DIR MINIMAL_PROGRAM [RUNS] [--rows]

With --rows only the start-up is timed and two lines are printed, "editor
LOOP_MS MINIMAL_MS" (the editor until its message loop runs, the minimal
program until shown) and "editor/text LOOP_MS TEXT_MS" (the same against the
minimal program holding one line edit, run with the argument "text"), for
bench/run.sh's table.

Start-up, both under QT_QPA_PLATFORM=offscreen, each run a fresh process
(and for the editor a fresh runtime folder), killed once measured:

- editor, window made: until the channel of its top-level window appears in
  $XDG_RUNTIME_DIR/tarn; CreateWindowExA opens it, just before ShowWindow.
- editor, loop running: until the window answers on that channel: a
  connection that sends a byte that is not the raise request is closed by
  the window only from the message loop, so this is after ShowWindow, the
  controls and the first GetMessageA.
- minimal: until it prints "shown", after show() and one processEvents().
- second copy: with the editor running, a second copy from its start to its
  end (it finds the first, raises it and ends without a window).

Open and Save: editor-core.exe runs HEX-OPEN and HEX-SAVE, the reader and
writer the editor's Open and Save run (the menu commands add the file dialog
and filling the fields). Three scripts per image: start-up only, open, open
and save (the process ends at the end of its input); Open and Save are the
differences of their medians.
"""
import os
import socket
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))

# The pause between two looks for the editor's channel. Looking without a
# pause keeps a processor busy beside the editor being timed and slows its
# start by several milliseconds (the minimal program is waited for without
# one); the pause makes "window made" up to about this much later.
POLL = 0.0001


def median_ms(samples):
    return statistics.median(samples) * 1000.0


def offscreen(runtime):
    env = dict(os.environ)
    env["QT_QPA_PLATFORM"] = "offscreen"
    env["XDG_RUNTIME_DIR"] = runtime
    return env


def editor_start(tarn, image, limit=30.0):
    """(window made, loop running, second copy) in seconds for one start."""
    runtime = tempfile.mkdtemp(prefix="tarn-start-")  # mode 0700
    folder = os.path.join(runtime, "tarn")
    start = time.perf_counter()
    p = subprocess.Popen([tarn, image], env=offscreen(runtime), stdin=subprocess.DEVNULL,
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        names = []
        while not names:
            if time.perf_counter() - start > limit or p.poll() is not None:
                sys.exit("the editor did not open its window")
            try:
                names = os.listdir(folder)
            except FileNotFoundError:
                pass
            if not names:
                time.sleep(POLL)
        made = time.perf_counter() - start
        with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as s:
            # The channel's file is there from its bind, a moment before it
            # listens: a refused connection is tried again.
            while True:
                try:
                    s.connect(os.path.join(folder, names[0]))
                    break
                except ConnectionRefusedError:
                    if time.perf_counter() - start > limit or p.poll() is not None:
                        sys.exit("the editor's window did not answer")
                    time.sleep(POLL)
            s.sendall(b"?")
            s.settimeout(limit)
            s.recv(16)  # the window closes the connection: end of file
        loop = time.perf_counter() - start
        begun = time.perf_counter()
        subprocess.run([tarn, image], env=offscreen(runtime), stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                timeout=limit)
        ended = time.perf_counter() - begun
        if os.listdir(folder) != names:
            sys.exit("the second copy left a window behind")
        return made, loop, ended
    finally:
        p.kill()
        p.wait()
        for n in os.listdir(folder) if os.path.isdir(folder) else []:
            os.unlink(os.path.join(folder, n))
        if os.path.isdir(folder):
            os.rmdir(folder)
        os.rmdir(runtime)


def minimal_start(program, *arguments, limit=30.0):
    runtime = tempfile.mkdtemp(prefix="tarn-start-")
    start = time.perf_counter()
    p = subprocess.Popen([program, *arguments], env=offscreen(runtime), stdin=subprocess.DEVNULL,
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    try:
        line = p.stdout.readline()
        shown = time.perf_counter() - start
        if line.strip() != b"shown":
            sys.exit("the minimal program did not show its window")
        return shown
    finally:
        p.kill()
        p.wait()
        os.rmdir(runtime)


def run_script(tarn, core, script, argument):
    start = time.perf_counter()
    done = subprocess.run([tarn, "--no-console", core, argument], input=script.encode(),
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    return time.perf_counter() - start, done


def open_save(tarn, core, path, runs):
    """Median start-up, Open and Save of one image, in milliseconds."""
    scripts = {
        "start-up": "\n",
        "open": "ARG HEX-OPEN .\n",
        "open+save": "ARG HEX-OPEN .\nHEX-SAVE BYE\n",  # the exit code: 0 for a file written
    }
    # The first save writes the image in the writer's own form (CR LF line
    # ends); from then on every save must give the same bytes.
    run_script(tarn, core, scripts["open+save"], path)
    before = open(path, "rb").read()
    times = {k: [] for k in scripts}
    for _ in range(runs):
        for name, script in scripts.items():  # in rounds, so load falls on all alike
            t, done = run_script(tarn, core, script, path)
            if done.returncode != 0 or (name != "start-up" and b"1  Ok" not in done.stdout):
                sys.exit(f"{name} of {path} failed: {done.stdout[-200:]!r} {done.stderr!r}")
            times[name].append(t)
    if open(path, "rb").read() != before:
        sys.exit(f"saving {path} again changed it")
    m = {k: median_ms(v) for k, v in times.items()}
    return m["start-up"], m["open"] - m["start-up"], m["open+save"] - m["open"]


def main():
    args = [a for a in sys.argv[1:] if a != "--rows"]
    rows = len(args) < len(sys.argv) - 1
    build, minimal = args[0], args[1]
    runs = int(args[2]) if len(args) > 2 else 20
    tarn = os.path.join(build, "tarn")
    editor = os.path.join(build, "tarn5100.exe")
    core = os.path.join(build, "editor-core.exe")

    editor_start(tarn, editor)  # warm-up: the files in the page cache
    minimal_start(minimal)
    minimal_start(minimal, "text")
    made, loop, second, shown, text = [], [], [], [], []
    for _ in range(runs):
        m, l, e = editor_start(tarn, editor)
        made.append(m)
        loop.append(l)
        second.append(e)
        shown.append(minimal_start(minimal))
        text.append(minimal_start(minimal, "text"))
    if rows:
        print(f"editor {median_ms(loop):.2f} {median_ms(shown):.2f}")
        print(f"editor/text {median_ms(loop):.2f} {median_ms(text):.2f}")
        return
    print(f"Start-up under QT_QPA_PLATFORM=offscreen, medians of {runs} runs (ms):")
    print(f"  {'editor, window made':<34}{median_ms(made):8.1f}")
    print(f"  {'editor, message loop running':<34}{median_ms(loop):8.1f}")
    print(f"  {'minimal Qt program, shown':<34}{median_ms(shown):8.1f}")
    print(f"  {'ratio editor loop / minimal':<34}{median_ms(loop) / median_ms(shown):8.2f}")
    print(f"  {'minimal with one line edit, shown':<34}{median_ms(text):8.1f}")
    print(f"  {'ratio editor loop / that':<34}{median_ms(loop) / median_ms(text):8.2f}")
    print(f"  {'editor, second copy to its end':<34}{median_ms(second):8.1f}")
    print()

    work = tempfile.mkdtemp(prefix="tarn-bench-")
    try:
        subprocess.run([sys.executable, os.path.join(HERE, "hex", "make_full.py"), work],
                       check=True, stdout=subprocess.DEVNULL)
        print(f"Open and Save of a full-size image with editor-core.exe, medians of {runs} (ms):")
        print(f"  {'image':<18}{'bytes':>8}{'start-up':>10}{'open':>8}{'save':>8}")
        for name in ("full-1840.hex", "full-classic.hex"):
            path = os.path.join(work, name)
            s, o, w = open_save(tarn, core, path, runs)
            print(f"  {name:<18}{os.path.getsize(path):>8}{s:>10.1f}{o:>8.1f}{w:>8.1f}")
    finally:
        for n in os.listdir(work):
            os.unlink(os.path.join(work, n))
        os.rmdir(work)


if __name__ == "__main__":
    main()
