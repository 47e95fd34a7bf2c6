#!/usr/bin/env python3
"""Checks that the C++ sources keep their layers.

    scripts/check_layers.py [SOURCE_DIR]

Every folder has a layer; an #include "folder/file" may only name a file of
a lower layer or of its own folder. Folders of the same layer do not
include each other, and no file reaches itself through its includes. Each
offending include is printed as file:line; the exit code is 1 when there
is one, else 0.
"""
import os
import re
import sys

# Lowest first: the machine knows nothing of a host, the libraries know
# nothing of the process that offers them, the tests see everything.
LAYERS = [
    ["vm"],
    ["win32"],
    ["kernel32"],
    ["window_system"],
    ["user32", "gdi32", "comdlg32"],
    ["host"],
    ["programs"],
    ["tests"],
]
LAYER = {folder: n for n, folders in enumerate(LAYERS) for folder in folders}
SUFFIXES = (".h", ".cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def sources(root):
    for folder in LAYER:
        for where, _, names in os.walk(os.path.join(root, folder)):
            for name in sorted(names):
                if name.endswith(SUFFIXES):
                    path = os.path.join(where, name)
                    yield os.path.relpath(path, root).replace(os.sep, "/")


def includes(root, path):
    with open(os.path.join(root, path), encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if m:
                yield number, m.group(1)


def arrow_problem(source, target):
    """Why source may not include target, or None when it may."""
    here, there = source.split("/")[0], target.split("/")[0]
    if there not in LAYER:
        return "names no folder of the sources"
    if here == there:
        return None
    if LAYER[there] > LAYER[here]:
        return f"points up, from {here}/ to {there}/"
    if LAYER[there] == LAYER[here]:
        return f"joins the siblings {here}/ and {there}/"
    return None


def cycles(graph):
    """The include cycles of graph (file -> files), each as a list of files."""
    found, state = [], {}

    def visit(node, trail):
        state[node] = "open"
        trail.append(node)
        for nxt in graph.get(node, ()):
            if state.get(nxt) == "open":
                found.append(trail[trail.index(nxt):] + [nxt])
            elif nxt not in state:
                visit(nxt, trail)
        trail.pop()
        state[node] = "done"

    for node in sorted(graph):
        if node not in state:
            visit(node, [])
    return found


def check(root):
    problems, graph = [], {}
    files = list(sources(root))
    for path in files:
        for number, target in includes(root, path):
            why = arrow_problem(path, target)
            if not why and not os.path.exists(os.path.join(root, target)):
                why = "names no file"
            if why:
                problems.append(f'{path}:{number}: #include "{target}" {why}')
            else:
                graph.setdefault(path, []).append(target)
    for cycle in cycles(graph):
        problems.append("include cycle: " + " -> ".join(cycle))
    return files, problems


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    files, problems = check(os.path.abspath(root))
    for p in problems:
        print(p)
    if not files:
        print("no sources found under " + root)
        return 1
    print(f"{len(files)} files, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
