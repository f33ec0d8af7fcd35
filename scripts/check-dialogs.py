#!/usr/bin/env python3
"""Fails when a dialog leaves its home or a form copies what the client shares.

ARCHITECTURE.md ("Dialogs") says where a dialog goes and what it is built with.  This
script reads the client's sources under the root and reports
  - a class named "...Dialog" declared in a header outside Dialogs/<Name>Dialog/ (the
    bases TDialog and DialogFrame of app/Controls/ and BaseWidgets' D-classes excepted:
    those folders hold no dialog of the class),
  - a file of its own px() or named() (app/Controls/formhelpers.h holds them), or of
    px() under another name (an int of an int, times the DPI factor, truncated; the
    helpers that round up or take fractions are their own),
  - a title strip "ui_head" built outside DialogFrame (app/Controls/dialogframe.cpp).
Designer forms (.ui) are not read: a form keeps the strip and the names it gives.

    scripts/check-dialogs.py [--root DIR]

Exit code 0 when nothing is found, 1 with one line per finding ("file:line: ...").
"""

import argparse
import os
import re
import sys

# The client's folders above ClientBase, where the dialogs of the class live, and
# ClientBase, which may only hold the shared helpers.
DIALOG_FOLDERS = ("Forms", "Dialogs", "Canvas", "managers", "app")
BASE_FOLDERS = ("app/Controls/",)
HOME = re.compile(r"^Dialogs/[A-Za-z0-9]+Dialog/")
HELPERS = "app/Controls/formhelpers.h"
FRAME = "app/Controls/dialogframe.cpp"
SOURCE_SUFFIXES = (".h", ".cpp")

DIALOG_CLASS = re.compile(r"^\s*class\s+(?:[A-Z_]+_EXPORT\s+)?(\w*Dialog)\b(?!\s*;)")
PX_COPY = re.compile(r"^\s*(?:static\s+|inline\s+|constexpr\s+)*int\s+px\s*\(")
NAMED_COPY = re.compile(r"^\s*(?:template\s*<[^>]*>\s*)?(?:static\s+|inline\s+)*"
                        r"(?:const\s+)?\w+\s*\*\s*named\s*\(")
HEAD_NAME = re.compile(r'"ui_head"')
# "int scaled(int value) { return int(value * DpiUtil::factor()); }", over any lines.
PX_RENAMED = re.compile(r"^[ \t]*(?:static\s+|inline\s+)*int\s+(\w+)\s*\(\s*int\s+(\w+)\s*\)"
                        r"\s*\{\s*return\s+(?:int|static_cast<int>)\s*\(\s*\2\s*\*\s*"
                        r"(?:DpiUtil::)?factor\s*\(\s*\)\s*\)\s*;\s*\}", re.M)


def sources(root):
    for top in DIALOG_FOLDERS:
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs.sort()
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    full = os.path.join(folder, name)
                    yield os.path.relpath(full, root).replace(os.sep, "/"), full


def check_file(path, full):
    findings = []
    try:
        with open(full, encoding="utf-8", errors="replace") as f:
            text = f.read()
    except OSError as e:
        return ["%s: cannot read: %s" % (path, e)]
    lines = text.splitlines()
    in_base = path.startswith(BASE_FOLDERS)
    for number, line in enumerate(lines, 1):
        code = line.split("//", 1)[0]
        match = DIALOG_CLASS.match(code)
        if match and path.endswith(".h") and not in_base and not HOME.match(path):
            findings.append("%s:%d: dialog %s outside Dialogs/<Name>Dialog/"
                            % (path, number, match.group(1)))
        if path != HELPERS and (PX_COPY.match(code) or NAMED_COPY.match(code)):
            findings.append("%s:%d: a copy of px() or named(); include %s"
                            % (path, number, HELPERS))
        if path != FRAME and HEAD_NAME.search(code):
            findings.append("%s:%d: a title strip \"ui_head\" built again; use DialogFrame"
                            % (path, number))
    if path != HELPERS:
        for match in PX_RENAMED.finditer(text):
            if match.group(1) == "px":
                continue  # reported above
            number = text.count("\n", 0, match.start()) + 1
            findings.append("%s:%d: %s() is a copy of px(); include %s"
                            % (path, number, match.group(1), HELPERS))
    return findings


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(__file__), ".."))
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    findings = []
    for path, full in sources(root):
        findings.extend(check_file(path, full))
    for finding in findings:
        print(finding)
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
