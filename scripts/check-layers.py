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
A layer named "Parent.Part" is a part of the layer Parent, in a folder inside Parent's: to
the layers outside Parent it is Parent (whoever may include Parent may include it); inside,
a part may include Parent's own files, what Parent may include and what its row names, and
Parent's own files include no part.  A row may name a layer with the headers it may use of
it, "Platform.Engine (`rtctypes.h`, `rtcenginebase.h`)": any other header of that layer is
refused.  A part may name a part of its parent above it only so, by its headers.  The
platform layers publish a part's header under its parent's name too: "roomcore/x.h" is
platform/roomcore/<part folder>/x.h (the build's forwarding headers).
The includes listed between "<!-- layer exceptions begin -->" and "<!-- layer exceptions
end -->", one "`file` includes `header`" each, pass; an entry whose file no longer has that
include is reported, so that the list only shrinks.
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
EXCEPTIONS_BEGIN = "<!-- layer exceptions begin -->"
EXCEPTIONS_END = "<!-- layer exceptions end -->"
EXCEPTION = re.compile(r"`([^`]+)`\s+includes\s+`([^`]+)`")
NAMED = re.compile(r"^([^()]+?)\s*(?:\((.*)\))?$")


class TableError(Exception):
    pass


class Layer:
    def __init__(self, name, folders, may_include, qt, client):
        self.name = name
        self.folders = folders
        self.may_include = may_include
        self.qt = qt
        self.client = client
        self.parent = None  # the layer this one is a part of
        self.headers = {}  # layer name -> the only headers this one may use of it


def split_names(cell):
    """The names of a "May include" cell, each with the headers in its brackets."""
    names = []
    depth = 0
    current = ""
    for ch in cell:
        if ch == "," and depth == 0:
            names.append(current)
            current = ""
            continue
        depth += {"(": 1, ")": -1}.get(ch, 0)
        current += ch
    names.append(current)
    found = []
    for name in names:
        name = name.strip()
        if not name or name in ("-", "\u2014", "nothing"):
            continue
        match = NAMED.match(name)
        if not match:
            raise TableError("cannot read the layer name %s" % name)
        headers = re.findall(r"`([^`]+)`", match.group(2) or "")
        if match.group(2) is not None and not headers:
            raise TableError("%s names no header in its brackets" % name)
        found.append((match.group(1).strip("`* "), set(headers)))
    return found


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
        by_name = {layer.name: layer for layer in layers}
        parent = None
        if "." in name:
            parent = by_name.get(name.rsplit(".", 1)[0])
            if parent is None or parent.parent is not None:
                raise TableError("%s is a part of no layer below it" % name)
            for folder in folders:
                if not any(folder.startswith(p) and folder != p and p.endswith("/")
                           for p in parent.folders):
                    raise TableError("%s lies outside %s's folders: %s"
                                     % (name, parent.name, folder))
        may = split_names(cells[column["may include"]])
        for other, headers in may:
            if other in by_name:
                continue
            # A sibling part above: only through the headers named.
            sibling = parent is not None and other.rsplit(".", 1)[0] == parent.name
            if sibling and headers:
                continue
            raise TableError("%s may include %s, which is not a layer below it%s"
                             % (name, other, " (name the headers it may use)" if sibling else ""))
        qt = cells[column["qt"]].lower()
        client = cells[column["client"]].lower()
        if qt not in ("yes", "no") or client not in ("yes", "no"):
            raise TableError("the Qt and client columns hold yes or no: %s" % row)
        layer = Layer(name, folders, {other for other, _ in may}, qt == "yes", client == "yes")
        layer.parent = parent
        layer.headers = {other: headers for other, headers in may if headers}
        layers.append(layer)
    names = {layer.name for layer in layers}
    for layer in layers:
        for other in layer.may_include:
            if other not in names:
                raise TableError("%s may include %s, which is no layer" % (layer.name, other))
    return layers


def read_exceptions(architecture_path):
    """The (file, header) pairs listed as exceptions, with the line of each."""
    with open(architecture_path, encoding="utf-8") as f:
        text = f.read()
    if EXCEPTIONS_BEGIN not in text:
        return {}
    block = text.split(EXCEPTIONS_BEGIN, 1)[1].split(EXCEPTIONS_END, 1)[0]
    found = {}
    for line in block.splitlines():
        match = EXCEPTION.search(line)
        if match:
            found[(match.group(1), match.group(2))] = line.strip()
    return found


class Checker:
    def __init__(self, root, layers, exceptions=None):
        self.root = root
        self.layers = layers
        self.exceptions = dict(exceptions or {})
        self.used_exceptions = set()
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
        # A part's header by its parent's name: "roomcore/x.h" is platform/roomcore/<part>/x.h.
        for layer in self.layers:
            if layer.parent is None:
                continue
            for folder in layer.folders:
                published = folder.rstrip("/").rsplit("/", 1)[0] + "/"
                if not published.startswith("platform/"):
                    continue
                prefix = published[len("platform/"):]
                rest = include[len(prefix):]
                if include.startswith(prefix) and "/" not in rest:
                    if self._exists(folder + rest):
                        return folder + rest, True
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
        for (path, header), line in sorted(self.exceptions.items()):
            if (path, header) not in self.used_exceptions:
                self.report("ARCHITECTURE.md", 1, 'the exception "%s" is gone from the code: '
                            "take it off the list" % line)
        return self.findings

    def allows(self, own, other, target):
        """None when a file of the layer own may include target of the layer other, else why
        not."""
        header = target.split("/")[-1]
        family = own.parent or own
        if other.parent is not None and other.parent is not family:
            other = other.parent  # a part is its parent to the layers outside it
        if other is own:
            return None
        if other is family:
            return None  # a part includes its parent's own files
        granted = own.may_include
        if own.parent is not None:
            granted = granted | own.parent.may_include
        if other.name not in granted:
            return "%s may not include %s" % (own.name, other.name)
        headers = own.headers.get(other.name)
        if headers and header not in headers:
            return "%s uses %s only through %s" % (own.name, other.name,
                                                   ", ".join(sorted(headers)))
        return None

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
        why = self.allows(own, other, target)
        if why is not None:
            key = (path, target.split("/")[-1])
            if key in self.exceptions:
                self.used_exceptions.add(key)
                return
            self.report(path, number, 'includes "%s": %s' % (include, why))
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
    checker = Checker(root, layers, read_exceptions(os.path.join(root, "ARCHITECTURE.md")))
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
