#!/usr/bin/env python3
"""Tests of scripts/check_layers.py on small source trees of their own."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layers  # noqa: E402


def tree(files):
    """A temporary source tree holding files ({path: text}), as a TemporaryDirectory."""
    root = tempfile.TemporaryDirectory()
    for path, text in files.items():
        full = os.path.join(root.name, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)
    return root


class CheckLayers(unittest.TestCase):
    def problems(self, files):
        with tree(files) as root:
            return check_layers.check(root)[1]

    def test_arrows(self):
        cases = [
            # (name, files, the start of the one problem expected, or None)
            ("down is fine",
             {"host/a.cpp": '#include "vm/b.h"\n', "vm/b.h": ""}, None),
            ("own folder is fine",
             {"vm/a.cpp": '#include "vm/b.h"\n', "vm/b.h": ""}, None),
            ("up is not",
             {"vm/a.cpp": '#include "host/b.h"\n', "host/b.h": ""},
             'vm/a.cpp:1: #include "host/b.h" points up'),
            ("siblings are not",
             {"user32/a.cpp": '\n#include "gdi32/b.h"\n', "gdi32/b.h": ""},
             'user32/a.cpp:2: #include "gdi32/b.h" joins the siblings'),
            ("a folder outside the layers is not",
             {"vm/a.cpp": '#include "editor/b.h"\n'},
             'vm/a.cpp:1: #include "editor/b.h" names no folder'),
            ("a file that is not there is not",
             {"vm/a.cpp": '#include "vm/gone.h"\n'},
             'vm/a.cpp:1: #include "vm/gone.h" names no file'),
            ("system headers do not count",
             {"vm/a.cpp": "#include <QWidget>\n#include <cstdint>\n"}, None),
        ]
        for name, files, expected in cases:
            with self.subTest(name):
                found = self.problems(files)
                if expected is None:
                    self.assertEqual(found, [])
                else:
                    self.assertEqual(len(found), 1, found)
                    self.assertTrue(found[0].startswith(expected), found[0])

    def test_cycle(self):
        found = self.problems({"vm/a.h": '#include "vm/b.h"\n', "vm/b.h": '#include "vm/a.h"\n'})
        self.assertEqual(found, ["include cycle: vm/a.h -> vm/b.h -> vm/a.h"])

    def test_the_sources_keep_their_layers(self):
        root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
        files, found = check_layers.check(os.path.abspath(root))
        self.assertGreater(len(files), 100)
        self.assertEqual(found, [], "\n".join(found))


if __name__ == "__main__":
    unittest.main()
