#!/usr/bin/env python3
"""Fails when the client's windows are named or looked up other than through the table.

The table is app/Global/windownames.h: one `constexpr QLatin1String Id("name");` line per
top-level window.  Windows find each other by these names, so each one must be set by
exactly one class, and no one may spell a window name as a text of their own: a typo there
finds nothing and no compiler says so.  The script reads the client's sources (the folders
that may include app/Global: app/, Forms/, Dialogs/, managers/, Canvas/) and reports
  - a name of the table that no class sets (`setObjectName(WindowName::Id)`),
  - a name that more than one class sets (a class is its .h/.cpp pair),
  - a name the table holds twice,
  - a text given to setObjectName, or compared with an object name, that is a window name
    of the table,
  - any text given to a lookup (WindowsManager's findWidget, hideWidget and showWindow,
    findOrCreateAudioPlayerDialog).
Comments are not read.

    scripts/check-window-names.py [--root DIR]

Exit code 0 when nothing is found, 1 with one line per finding, 2 when the table cannot
be read.
"""

import argparse
import os
import re
import sys

TABLE_PATH = os.path.join("app", "Global", "windownames.h")
CLIENT_FOLDERS = ("app", "Forms", "Dialogs", "managers", "Canvas")
SOURCE_SUFFIXES = (".h", ".cpp")
ENTRY = re.compile(r'^\s*constexpr\s+QLatin1String\s+(\w+)\s*\(\s*"([^"\\]*)"\s*\)\s*;',
                   re.MULTILINE)
SETS = re.compile(r"\bsetObjectName\s*\(\s*WindowName::(\w+)\s*\)")
# A text as it is written in the client: bare, or wrapped once in one of Qt's makers.
TEXT = (r'(?:(?:QStringLiteral|QLatin1String|QLatin1Literal|QString::fromLatin1|'
        r'QString::fromUtf8|QString)\s*\(\s*)?"([^"\\]*)"')
LOOKUP = re.compile(r"\b(findWidget|hideWidget|showWindow\s*<[^>]*>|findOrCreateAudioPlayerDialog)"
                    r"\s*\(\s*" + TEXT)
NAMING = re.compile(r"\bsetObjectName\s*\(\s*" + TEXT)
COMPARED = re.compile(r"\bobjectName\s*\(\s*\)\s*[!=]=\s*" + TEXT)


class TableError(Exception):
    pass


def read_table(root):
    """The table's entries as (id, name), in their order."""
    path = os.path.join(root, TABLE_PATH)
    try:
        with open(path, encoding="utf-8") as f:
            text = blank_comments(f.read())
    except OSError as e:
        raise TableError("cannot read %s: %s" % (TABLE_PATH, e))
    entries = ENTRY.findall(blank_comments(text))
    if not entries:
        raise TableError("%s holds no window name" % TABLE_PATH)
    return entries


def blank_comments(text):
    """The text with every comment turned into spaces (line breaks kept, so lines keep
    their numbers); texts in quotes are left as they are."""
    out = []
    i = 0
    n = len(text)
    while i < n:
        c = text[i]
        if c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(text[i:j + 1])
            i = j + 1
        elif text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


def owning_class(path):
    """The class a file belongs to: its .h/.cpp pair."""
    return os.path.splitext(path)[0]


def client_files(root):
    for folder in CLIENT_FOLDERS:
        base = os.path.join(root, folder)
        for directory, dirs, files in os.walk(base):
            dirs.sort()
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    path = os.path.relpath(os.path.join(directory, name), root)
                    if path != TABLE_PATH:
                        yield path


def line_of(text, offset):
    return text.count("\n", 0, offset) + 1


def check(root):
    entries = read_table(root)
    findings = []
    names = {}
    for ident, name in entries:
        if name in names:
            findings.append('%s: "%s" is in the table twice (WindowName::%s and WindowName::%s)'
                            % (TABLE_PATH, name, names[name], ident))
        else:
            names[name] = ident
    setters = {ident: {} for ident, _ in entries}
    for path in client_files(root):
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            text = blank_comments(f.read())
        for match in SETS.finditer(text):
            ident = match.group(1)
            if ident in setters:
                setters[ident].setdefault(owning_class(path), path)
        for match in LOOKUP.finditer(text):
            call = re.sub(r"\s+", "", match.group(1))
            name = match.group(2)
            hint = ("WindowName::%s" % names[name]) if name in names else "a name of the table"
            findings.append('%s:%d: %s looks a window up by the text "%s": use %s'
                            % (path, line_of(text, match.start()), call, name, hint))
        for pattern, what in ((NAMING, "sets"), (COMPARED, "compares with")):
            for match in pattern.finditer(text):
                name = match.group(1)
                if name in names:
                    findings.append('%s:%d: %s the window name "%s" as a text: use '
                                    "WindowName::%s" % (path, line_of(text, match.start()),
                                                        what, name, names[name]))
    for ident, name in entries:
        classes = setters[ident]
        if not classes:
            findings.append('%s: WindowName::%s ("%s") is set by no class'
                            % (TABLE_PATH, ident, name))
        elif len(classes) > 1:
            findings.append('%s: WindowName::%s ("%s") is set by %d classes: %s'
                            % (TABLE_PATH, ident, name, len(classes),
                               ", ".join(sorted(classes.values()))))
    return findings


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(__file__), ".."))
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    try:
        findings = check(root)
    except TableError as e:
        print("check-window-names: %s" % e)
        return 2
    for finding in findings:
        print(finding)
    if findings:
        print("check-window-names: %d finding(s)" % len(findings))
        return 1
    print("check-window-names: every window name set by one class, none written as a text")
    return 0


if __name__ == "__main__":
    sys.exit(main())
