#!/usr/bin/env python3
"""Cases of scripts/check-translations.py, each on a small tree of its own."""

import unittest

from checktree import run_check

HEADER = '<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>\n<TS version="2.1" language="zh_CN">\n'


def catalogue(*messages):
    """A .ts of (context, source, translation element) rows."""
    text = HEADER
    for context, source, translation in messages:
        text += ("<context>\n    <name>%s</name>\n    <message>\n        <source>%s</source>\n"
                 "        %s\n    </message>\n</context>\n" % (context, source, translation))
    return text + "</TS>\n"


def widget(name, *texts):
    """A header and a source of a QObject class that shows texts through tr()."""
    lines = "".join('    setText(tr("%s"));\n' % text for text in texts)
    return {
        "Forms/%s.h" % name.lower(): (
            "#pragma once\n#include <QWidget>\nclass %s : public QWidget\n{\n    Q_OBJECT\n"
            "public:\n    %s();\n};\n" % (name, name)),
        "Forms/%s.cpp" % name.lower(): (
            '#include "Forms/%s.h"\n%s::%s()\n{\n%s}\n' % (name.lower(), name, name, lines)),
    }


def tree(sources, client_ts, widgets_ts=None):
    files = dict(sources)
    files["resources/translations/TarvinClass_zh_CN.ts"] = client_ts
    files["resources/translations/widgets.ts"] = widgets_ts or catalogue()
    return files


DONE = "<translation>播放</translation>"


class TranslationCheckCases(unittest.TestCase):
    def test_cases(self):
        # (case, files, exit code, lines the check prints)
        cases = [
            ("every text translated",
             tree(widget("Player", "play"), catalogue(("Player", "play", DONE))), 0, []),
            ("a text nobody added to the .ts",
             tree(widget("Player", "play", "pause"), catalogue(("Player", "play", DONE))), 1,
             ["TarvinClass_zh_CN.ts: Player: pause"]),
            ("an unfinished translation",
             tree(widget("Player", "play"),
                  catalogue(("Player", "play", '<translation type="unfinished">播放</translation>'))),
             1, ["TarvinClass_zh_CN.ts: Player: play"]),
            ("an empty translation",
             tree(widget("Player", "play"), catalogue(("Player", "play", "<translation></translation>"))),
             1, ["TarvinClass_zh_CN.ts: Player: play"]),
            ("the translation of another class does not count",
             tree(widget("Player", "play"), catalogue(("Recorder", "play", DONE))), 1,
             ["TarvinClass_zh_CN.ts: Player: play"]),
            ("Chinese texts and texts without letters need none",
             tree(widget("Award", "奖杯", "+1", "%1/%2"), catalogue()), 0, []),
            ("a widget library text is read from widgets.ts",
             tree({"BaseWidgets/box.h": widget("Box", "OK")["Forms/box.h"],
                   "BaseWidgets/box.cpp": widget("Box", "OK")["Forms/box.cpp"].replace(
                       "Forms/box.h", "BaseWidgets/box.h")},
                  catalogue(("Box", "OK", "<translation>确定</translation>"))),
             1, ["widgets.ts: Box: OK"]),
            ("a form's placeholder marked notr is no text",
             tree({"Dialogs/box.ui": (
                 '<?xml version="1.0" encoding="UTF-8"?>\n<ui version="4.0">\n <class>Box</class>\n'
                 ' <widget class="QWidget" name="Box">\n  <property name="windowTitle">\n'
                 '   <string notr="true">Form</string>\n  </property>\n'
                 '  <widget class="QLabel" name="hint">\n   <property name="text">\n'
                 '    <string>retry</string>\n   </property>\n  </widget>\n </widget>\n</ui>\n')},
                  catalogue()),
             1, ["TarvinClass_zh_CN.ts: Box: retry"]),
        ]
        for name, files, code, lines in cases:
            with self.subTest(name):
                got_code, out = run_check("check-translations.py", files)
                self.assertEqual(out.splitlines(), lines)
                self.assertEqual(got_code, code)

    def test_unreadable_catalogue(self):
        code, out = run_check("check-translations.py",
                              tree(widget("Player", "play"), "<TS><context>"))
        self.assertEqual(code, 2)
        self.assertEqual(out, "")


if __name__ == "__main__":
    unittest.main()
