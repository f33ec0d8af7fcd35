#!/usr/bin/env python3
"""Fails when a file includes a header of a layer it may not use.

The layers, their folders and what each may include are the table in ARCHITECTURE.md
between the markers "<!-- layers begin -->" and "<!-- layers end -->"; this script keeps
no list of its own.  It reads every #include of the files in those folders and reports
each one that
  - reaches a layer that the includer's row does not name (a lower layer including a
    higher one, or two neighbours including each other),
  - reaches a file that lies in no layer,
  - names a client header by anything but its path from the project root (the client has
    one include root: "app/Controls/dpiutil.h", never "Controls/dpiutil.h" or a bare
    "dpiutil.h"),
  - names a Qt header from a layer whose row says "no" under Qt.
It also reports each role compared with a number ("role() == 1", "user.role != 0",
"localRole() == 0"): code asks UserManager::isTeacherRole() or isStudentRole(), the
manager pair's current(), or the names of roomcore/memberrole.h.

    scripts/check-layers.py [--root DIR]

Exit code 0 when nothing is found, 1 with one line per finding ("file:line: ..."), 2 when
the table cannot be read.
"""

import argparse
import os
import re
import sys

SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cc", ".cpp", ".cxx", ".inl")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
QT_HEADER = re.compile(r"^Q[A-Za-z0-9_]*(/|$)")
# A role (any name ending in "role", called or not) compared with a number, either way round.
ROLE_LITERAL = re.compile(r"\b\w*[rR]ole\b\s*(?:\(\s*\))?\s*(?:[!=<>]=|<(?!<)|>(?!>))\s*-?\d"
                          r"|(?<![\w.])\d+\s*(?:[!=<>]=|<|>)\s*[\w.:>-]*?\b\w*[rR]ole\b"
                          r"(?:\s*\(\s*\))?(?!\s*[\w(])")
BEGIN = "<!-- layers begin -->"
END = "<!-- layers end -->"


class TableError(Exception):
    pass


class Layer:
    def __init__(self, name, folders, may_include, qt, client):
        self.name = name
        self.folders = folders
        self.may_include = may_include
        self.qt = qt
        self.client = client


def read_table(architecture_path):
    """The layers from the bottom up."""
    try:
        with open(architecture_path, encoding="utf-8") as f:
            text = f.read()
    except OSError as e:
        raise TableError("cannot read %s: %s" % (architecture_path, e))
    if BEGIN not in text or END not in text:
        raise TableError("%s has no layer table between %s and %s"
                         % (architecture_path, BEGIN, END))
    block = text.split(BEGIN, 1)[1].split(END, 1)[0]
    rows = [line.strip() for line in block.splitlines() if line.strip().startswith("|")]
    if len(rows) < 3:
        raise TableError("the layer table has no rows")
    header = [cell.strip().lower() for cell in rows[0].strip("|").split("|")]
    wanted = ["layer", "folders", "may include", "qt", "client"]
    try:
        column = {name: header.index(name) for name in wanted}
    except ValueError:
        raise TableError("the layer table needs the columns %s, has %s"
                         % (", ".join(wanted), ", ".join(header)))
    layers = []
    seen_folders = {}
    for row in rows[2:]:
        cells = [cell.strip() for cell in row.strip("|").split("|")]
        if len(cells) != len(header):
            raise TableError("layer table row has %d cells, not %d: %s"
                             % (len(cells), len(header), row))
        name = cells[column["layer"]].strip("`* ")
        folders = re.findall(r"`([^`]+)`", cells[column["folders"]])
        if not name or not folders:
            raise TableError("layer table row without a name or folders: %s" % row)
        for folder in folders:
            if folder in seen_folders:
                raise TableError("%s is in both %s and %s" % (folder, seen_folders[folder], name))
            seen_folders[folder] = name
        may = [m.strip("`* ") for m in cells[column["may include"]].split(",")]
        may = [m for m in may if m and m not in ("-", "\u2014", "nothing")]
        below = [layer.name for layer in layers]
        for other in may:
            if other not in below:
                raise TableError("%s may include %s, which is not a layer below it"
                                 % (name, other))
        qt = cells[column["qt"]].lower()
        client = cells[column["client"]].lower()
        if qt not in ("yes", "no") or client not in ("yes", "no"):
            raise TableError("the Qt and client columns hold yes or no: %s" % row)
        layers.append(Layer(name, folders, set(may), qt == "yes", client == "yes"))
    return layers


class Checker:
    def __init__(self, root, layers):
        self.root = root
        self.layers = layers
        self.findings = []
        self.files = self._sources()
        self._by_suffix = {}

    def layer_of(self, path):
        """The layer of a path from the root: the longest folder that holds it."""
        best = None
        best_length = -1
        for layer in self.layers:
            for folder in layer.folders:
                if folder.endswith("/"):
                    holds = path.startswith(folder)
                else:
                    holds = path == folder
                if holds and len(folder) > best_length:
                    best = layer
                    best_length = len(folder)
        return best

    def _sources(self):
        tops = sorted({folder.split("/")[0] for layer in self.layers for folder in layer.folders})
        found = []
        for top in tops:
            start = os.path.join(self.root, top)
            if os.path.isfile(start):
                if start.endswith(SOURCE_SUFFIXES):
                    found.append(top)
                continue
            for directory, subdirs, names in os.walk(start):
                subdirs.sort()
                for name in sorted(names):
                    if name.endswith(SOURCE_SUFFIXES):
                        full = os.path.join(directory, name)
                        found.append(os.path.relpath(full, self.root).replace(os.sep, "/"))
        return found

    def _exists(self, path):
        return os.path.isfile(os.path.join(self.root, path))

    def _with_suffix(self, include):
        """Scanned files whose path ends in the include (an include folder of the build)."""
        if not self._by_suffix:
            for path in self.files:
                parts = path.split("/")
                for i in range(len(parts)):
                    self._by_suffix.setdefault("/".join(parts[i:]), []).append(path)
        return self._by_suffix.get(include, [])

    def resolve(self, includer, include):
        """(path from the root, whether the include is written from the root) or None."""
        include = include.replace("\\", "/")
        if self._exists(include):
            return include, True
        here = os.path.normpath(os.path.join(os.path.dirname(includer), include))
        here = here.replace(os.sep, "/")
        if not here.startswith("..") and self._exists(here):
            return here, False
        # The platform layers publish their headers from platform/: "roomcore/usermanager.h".
        platform = "platform/" + include
        if self._exists(platform):
            return platform, True
        matches = self._with_suffix(include)
        if len(matches) == 1:
            return matches[0], False
        return None

    def report(self, path, line, message):
        self.findings.append("%s:%d: %s" % (path, line, message))

    def check(self):
        for path in self.files:
            own = self.layer_of(path)
            if own is None:
                self.report(path, 1, "lies in no layer of ARCHITECTURE.md")
                continue
            try:
                with open(os.path.join(self.root, path), encoding="utf-8",
                          errors="replace") as f:
                    lines = f.read().splitlines()
            except OSError as e:
                self.report(path, 1, "cannot be read: %s" % e)
                continue
            for number, text in enumerate(lines, 1):
                match = INCLUDE.match(text)
                if match:
                    self.check_include(path, number, own, match.group(1) == "<", match.group(2))
                elif ROLE_LITERAL.search(text.split("//", 1)[0]):
                    self.report(path, number, "compares a role with a number; ask isTeacherRole(), "
                                "isStudentRole() or the names of roomcore/memberrole.h")
        return self.findings

    def check_include(self, path, number, own, angled, include):
        name = include.split("/")[-1]
        if name.startswith(("ui_", "moc_")) or name.endswith(".moc"):
            return  # made by the build from the file's own folder
        if angled and QT_HEADER.match(include):
            if not own.qt:
                self.report(path, number, '%s includes the Qt header <%s>; %s uses no Qt'
                            % (own.name, include, own.name))
            return
        resolved = self.resolve(path, include)
        if resolved is None:
            # A name that several files of the tree bear is ours, not the system's, also in
            # angle brackets.
            ours = not angled or self._with_suffix(include.replace("\\", "/"))
            if ours and own.client:
                self.report(path, number, 'includes "%s", which is no path from the project root'
                            % include)
            return  # a system or outside header
        target, from_root = resolved
        other = self.layer_of(target)
        if other is None:
            self.report(path, number, 'includes "%s" (%s), which lies in no layer'
                        % (include, target))
            return
        if other is not own and other.name not in own.may_include:
            self.report(path, number, 'includes "%s": %s may not include %s'
                        % (include, own.name, other.name))
            return
        if own.client and other.client and not from_root:
            self.report(path, number, 'includes "%s": write it from the project root, "%s"'
                        % (include, target))


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    default_root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser.add_argument("--root", default=default_root, help="the project root")
    args = parser.parse_args(argv)
    root = os.path.abspath(args.root)
    try:
        layers = read_table(os.path.join(root, "ARCHITECTURE.md"))
    except TableError as e:
        print("check-layers: %s" % e, file=sys.stderr)
        return 2
    checker = Checker(root, layers)
    findings = checker.check()
    for finding in findings:
        print(finding)
    if findings:
        print("check-layers: %d finding(s) break ARCHITECTURE.md" % len(findings),
              file=sys.stderr)
        return 1
    print("check-layers: %d files of %d layers keep to ARCHITECTURE.md"
          % (len(checker.files), len(layers)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
