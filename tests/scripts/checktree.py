"""Runs one of the tree checks of scripts/ on a small tree written for a case."""

import os
import subprocess
import sys
import tempfile

SCRIPTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts")


def run_check(script, files):
    """Writes files ({path: text}) into a fresh folder, runs scripts/<script> with --root on
    it and returns its exit code and what it printed."""
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as f:
                f.write(text)
        done = subprocess.run([sys.executable, os.path.join(SCRIPTS, script), "--root", root],
                              capture_output=True, text=True, timeout=60)
        return done.returncode, done.stdout
