#!/usr/bin/env python3
"""Cases of scripts/check-format.sh, each on a small git tree of its own."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
SCRIPT = os.path.join(ROOT, "scripts", "check-format.sh")
CLANG_FORMAT = os.environ.get("CLANG_FORMAT", "clang-format")

FORMATTED = "int add(int a, int b)\n{\n    return a + b;\n}\n"
UNFORMATTED = "int add(int a,int b){return a+b;}\n"


def run(files, clang_format=CLANG_FORMAT, git=True):
    """check-format.sh on a tree of these files; (exit code, output)."""
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, "scripts"))
        shutil.copy(SCRIPT, os.path.join(root, "scripts"))
        shutil.copy(os.path.join(ROOT, ".clang-format"), root)
        for path, text in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as f:
                f.write(text)
        if git:
            subprocess.run(["git", "init", "-q", root], check=True)
            subprocess.run(["git", "-C", root, "add", "-A"], check=True)
        env = dict(os.environ, CLANG_FORMAT=clang_format)
        done = subprocess.run(["bash", os.path.join(root, "scripts", "check-format.sh")],
                              capture_output=True, text=True, env=env, timeout=60)
        return done.returncode, done.stdout + done.stderr


class CheckFormat(unittest.TestCase):
    def test_formatted_code_passes(self):
        for name, git in (("git checkout", True), ("plain folder", False)):
            with self.subTest(name):
                code, out = run({"app/add.cpp": FORMATTED, "app/add.h": "#pragma once\n"},
                                git=git)
                self.assertEqual(code, 0, out)

    # The check never passes without having looked: each of these fails.
    def test_what_it_cannot_hold_fails(self):
        cases = [
            ("a file clang-format would change", {"app/add.cpp": UNFORMATTED}, CLANG_FORMAT),
            ("no clang-format", {"app/add.cpp": FORMATTED}, "/nonexistent/clang-format"),
            ("no C++ file to check", {"README.md": "nothing\n"}, CLANG_FORMAT),
        ]
        for name, files, clang_format in cases:
            with self.subTest(name):
                code, out = run(files, clang_format)
                self.assertNotEqual(code, 0, out)


if __name__ == "__main__":
    unittest.main(verbosity=2)
