#!/usr/bin/env python3
"""Writes the table of kernel words for docs/glossary.md from the sources.

Each word's stack effect and its line of explanation come from the source:
the comment line "\\ NAME ( before -- after )  why" above a definition, or
the comment on a CODE line. Usage: scripts/glossary.py > docs/kernel-words.md
"""
import re
import sys
from pathlib import Path

root = Path(__file__).resolve().parent.parent
sources = [
    "vm/primitives.fs", "vm/user_variables.fs", "vm/dictionary.fs", "interp/console.fs",
    "interp/errors.fs", "interp/exceptions.fs", "interp/input_source.fs", "interp/folding.fs",
    "interp/numeric.fs", "interp/parsing.fs", "interp/interpreter.fs",
    "interp/compiler.fs", "interp/control.fs", "interp/vocabulary.fs",
    "interp/dictionary_space.fs", "interp/main.fs", "host/files.fs", "host/arguments.fs", "host/calls.fs",
    "host/image.fs", "host/include.fs", "interp/see_headers.fs", "interp/see_branches.fs", "interp/see.fs",
]
# The user-variable offsets that "[LAYOUT] USER-NAME USER NAME" takes from
# vm/image_layout.h: namespace user's "vocLink = 20" is USER-VOC-LINK.
layout = (root / "vm/image_layout.h").read_text()
user_block = re.search(r"namespace user \{(.*?)\}", layout, re.S).group(1)
user_offsets = {"USER-" + re.sub(r"([A-Z])", r"-\1", k).upper(): v
                for k, v in re.findall(r"(\w+) = (\d+)", user_block)}

info = {}
for src in sources:
    pending = None
    for line in (root / src).read_text().splitlines():
        m = re.match(r"^CODE (\S+)\s*(\([^)]*\))?\s*(?:\\ ?(.*))?$", line)
        if m:
            if not m.group(2) and pending and pending[0] == m.group(1):
                info[m.group(1)] = (pending[1], pending[2], src)
            else:
                info[m.group(1)] = (m.group(2) or "", m.group(3) or "", src)
            pending = None
            continue
        m = re.match(r"^\s*(\d+|\[LAYOUT\] \S+)\s+USER (\S+)\s*(?:\\ ?(.*))?$", line)
        if m:
            offset = m.group(1)
            if offset.startswith("[LAYOUT] "):
                offset = user_offsets[offset.split()[1]]
            info[m.group(2)] = ("( -- addr )", (m.group(3) or "") + f" (offset {offset})", src)
            continue
        m = re.match(r"^\\ (\S+) (\([^)]*\))\s*(.*)$", line)
        if m:
            pending = (m.group(1), m.group(2), m.group(3))
            continue
        m = re.match(r"^(?::|ALIAS|ROOT-VOCABULARY|ROUTINE-TABLE|NULL-WORD) ?(\S*)", line)
        if m and line.strip():
            name = m.group(1) if not line.startswith("NULL-WORD") else "<null>"
            if pending and pending[0] == name:
                info[name] = (pending[1], pending[2], src)
            elif name not in info:
                info[name] = ("", "", src)
            pending = None
        elif pending and line.startswith("\\ ") and not re.match(r"^\\ \S+ \(", line):
            pending = (pending[0], pending[1], (pending[2] + " " + line[2:]).strip())

order = [l.strip() for l in (root / "vm/kernel_words.txt").read_text().splitlines()
         if l.strip() and not l.startswith("\\ ")]
out = sys.stdout
out.write("| Word | Stack | What it does | Source |\n|---|---|---|---|\n")
for name in order:
    effect, why, src = info.get(name, ("", "", "?"))
    if name == "<null>":
        effect, why = "( -- )", "ends INTERPRET at the 0 byte that ends every line"
    shown = "(the null word)" if name == "<null>" else "`" + name.replace("|", "\\|") + "`"
    why = why.replace("|", "\\|")
    out.write(f"| {shown} | {effect} | {why} | {src} |\n")
