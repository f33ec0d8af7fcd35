#!/usr/bin/env python3
"""Fails when a text the client shows through tr() has no Chinese translation.

The client always loads Chinese (resources/translations/): TarvinClass_zh_CN.ts holds the
texts of the client's own folders (app/, Forms/, Dialogs/, managers/, Canvas/, platform/),
widgets.ts those of BaseWidgets/.  The script runs lupdate over those folders into a
temporary .ts of its own, so a text that nobody has added to the committed file is found
as well as one left unfinished there, and reports every text whose committed translation
is missing, marked unfinished, or empty.

A text needs no translation when it is already Chinese (it holds a CJK character) or holds
no Latin letter at all ("+1", "%1/%2"): Qt shows the text itself when it has none.

    scripts/check-translations.py [--root DIR] [--lupdate PROGRAM]

Exit code 0 when every text has its translation, 1 with one line per text that has none
("file: context: text"), 2 when lupdate cannot run or a .ts cannot be read.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

TRANSLATIONS = os.path.join("resources", "translations")
# Each committed .ts with the source folders whose texts it translates.
CATALOGUES = (
    ("TarvinClass_zh_CN.ts", ("app", "Forms", "Dialogs", "managers", "Canvas", "platform")),
    ("widgets.ts", ("BaseWidgets",)),
)
CJK = re.compile("[\u3000-\u303f\u3400-\u4dbf\u4e00-\u9fff\uff00-\uffef]")
LATIN = re.compile("[A-Za-z]")


class CheckError(Exception):
    pass


def needs_translation(source):
    return not CJK.search(source) and LATIN.search(source) is not None


def read_catalogue(path):
    """The messages of a .ts as {(context, source, comment): finished translation or None}."""
    try:
        tree = ElementTree.parse(path)
    except (OSError, ElementTree.ParseError) as e:
        raise CheckError("cannot read %s: %s" % (path, e))
    messages = {}
    for context in tree.getroot().iter("context"):
        name = context.findtext("name", default="")
        for message in context.iter("message"):
            key = (name, message.findtext("source", default=""),
                   message.findtext("comment", default=""))
            messages[key] = finished_text(message.find("translation"))
    return messages


def finished_text(translation):
    """The translation's text when it is finished and not empty, else None."""
    if translation is None or translation.get("type") in ("unfinished", "obsolete", "vanished"):
        return None
    forms = translation.findall("numerusform")
    texts = [form.text or "" for form in forms] if forms else [translation.text or ""]
    if any(not text.strip() for text in texts):
        return None
    return texts[0]


def extract(lupdate, root, folders, target):
    present = [folder for folder in folders if os.path.isdir(os.path.join(root, folder))]
    if not present:
        return {}
    command = [lupdate, "-silent", "-no-obsolete", "-locations", "none", "-I", root]
    command += [os.path.join(root, folder) for folder in present]
    command += ["-ts", target]
    try:
        done = subprocess.run(command, capture_output=True, text=True, timeout=120)
    except OSError as e:
        raise CheckError("cannot run %s: %s" % (lupdate, e))
    if done.returncode != 0:
        raise CheckError("%s failed: %s" % (lupdate, done.stderr.strip()))
    return read_catalogue(target)


def untranslated(root, lupdate):
    """(file, context, source) of every text in the sources without a translation."""
    found = []
    with tempfile.TemporaryDirectory() as scratch:
        for name, folders in CATALOGUES:
            texts = extract(lupdate, root, folders, os.path.join(scratch, name))
            committed_path = os.path.join(root, TRANSLATIONS, name)
            committed = read_catalogue(committed_path) if os.path.exists(committed_path) else {}
            for key in sorted(texts):
                context, source, _ = key
                if needs_translation(source) and committed.get(key) is None:
                    found.append((name, context, source))
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(__file__), ".."))
    parser.add_argument("--lupdate", default=os.environ.get("LUPDATE") or shutil.which("lupdate"))
    args = parser.parse_args()
    if not args.lupdate:
        print("lupdate not found (qttools5-dev-tools)", file=sys.stderr)
        return 2
    try:
        found = untranslated(os.path.abspath(args.root), args.lupdate)
    except CheckError as e:
        print(e, file=sys.stderr)
        return 2
    for name, context, source in found:
        print("%s: %s: %s" % (name, context, source.replace("\n", "\\n")))
    if found:
        print("%d text(s) without a Chinese translation; add them to %s" %
              (len(found), TRANSLATIONS), file=sys.stderr)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
