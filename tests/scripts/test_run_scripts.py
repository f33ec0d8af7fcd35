#!/usr/bin/env python3
"""The run commands build only what they run.

Each run script is started in a copy of the scripts folder whose build.sh only notes the
targets it was asked for and fails, which ends the run script there.  The targets are then
looked up in the build folder (TARVIN_BINARY_DIR, a Ninja build): what building them takes
must hold the program, its libraries and its translations, and no test program or
benchmark.
"""

import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE = pathlib.Path(__file__).resolve().parents[2]
BUILD = pathlib.Path(os.environ.get("TARVIN_BINARY_DIR", SOURCE / "build"))

STUB_BUILD = """#!/usr/bin/env bash
printf '%s\\n' "$@" >"$(dirname "${BASH_SOURCE[0]}")/asked"
exit 1
"""


def asked_targets(script):
    """The targets the run script asks build.sh for (empty: everything)."""
    with tempfile.TemporaryDirectory() as tmp:
        scripts = pathlib.Path(tmp) / "scripts"
        scripts.mkdir()
        shutil.copy(SOURCE / "scripts" / script, scripts / script)
        (scripts / "build.sh").write_text(STUB_BUILD)
        env = dict(os.environ, RUN_CLASS_ON_XVFB="1", DISPLAY=":0")
        run = subprocess.run(["bash", str(scripts / script)], env=env,
                             stdin=subprocess.DEVNULL, capture_output=True, text=True,
                             timeout=60)
        if run.returncode == 0:
            raise AssertionError(f"{script} went on without its build: {run.stderr}")
        asked = scripts / "asked"
        if not asked.exists():
            raise AssertionError(f"{script} never asked build.sh: {run.stderr}")
        return [line for line in asked.read_text().splitlines() if line]


def build_commands(targets):
    """Every command that building the targets takes (all of them, built or not)."""
    run = subprocess.run(["ninja", "-C", str(BUILD), "-t", "commands"] + (targets or ["all"]),
                         capture_output=True, text=True, check=True)
    return run.stdout.splitlines()


class RunScriptsBuildWhatTheyRun(unittest.TestCase):
    def check(self, script, programs):
        targets = asked_targets(script)
        commands = build_commands(targets)
        text = "\n".join(commands)
        for program in programs:
            self.assertRegex(text, rf"-o bin/{program}\b", f"{script} does not build {program}")
        for translation in ("TarvinClass_zh_CN.qm", "widgets.qm"):
            self.assertIn(translation, text, f"{script} does not build {translation}")
        folders = [f"{root}/{name}/" for root in (SOURCE, BUILD) for name in ("tests", "bench")]
        strays = [c for c in commands if any(folder in c for folder in folders)]
        self.assertEqual(len(strays), 0, f"{script} builds tests or benchmarks: {len(strays)} "
                         f"of {len(commands)} steps, the first: {strays[:1]}")

    def test_run_local(self):
        self.check("run-local.sh", ["TarvinClass"])

    def test_run_class(self):
        self.check("run-class.sh", ["TarvinClass", "roomcore-member"])


if __name__ == "__main__":
    if not (BUILD / "build.ninja").exists():
        print(f"no Ninja build in {BUILD}", file=sys.stderr)
        sys.exit(1)
    unittest.main()
