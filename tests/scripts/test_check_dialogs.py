#!/usr/bin/env python3
"""Cases of scripts/check-dialogs.py, each on a small tree of its own."""

import unittest

from checktree import run_check

# A tree that keeps to the rule: the bases in app/Controls, a dialog at home, a window
# in Forms that opens it.
CLEAN = {
    "app/Controls/tdialog.h": "#pragma once\nclass TDialog : public TScaled<DDialog>\n{\n};\n",
    "app/Controls/formhelpers.h": ("#pragma once\ninline int px(int value)\n{\n}\n"
                                   "template<class T>\nT *named(T *object, const char *name)\n"),
    "app/Controls/dialogframe.cpp": 'm_head = named(new QWidget(dialog), "ui_head");\n',
    "Dialogs/ExitDialog/exitdialog.h": "#pragma once\nclass ExitDialog : public TDialog\n{\n};\n",
    "Dialogs/ExitDialog/exitdialog.cpp": ('auto *frame = new DialogFrame(this, tr("title"));\n'
                                          'auto *ok = named(new QPushButton(this), "ok");\n'
                                          "ok->setFixedWidth(px(90));\n"),
    "Forms/ClassRoom/classroomwidget.h": ("#pragma once\nclass ExitDialog;\n"
                                          "class ClassRoomWidget : public TDialog\n{\n"
                                          "    ExitDialog *m_exit = nullptr;\n};\n"),
    "Forms/ClassRoom/classroomwidget.cpp": ('#include "Dialogs/ExitDialog/exitdialog.h"\n'
                                            "// \"ui_head\" of the exit question\n"),
}


def run(tree):
    return run_check("check-dialogs.py", tree)


def with_file(path, text):
    tree = dict(CLEAN)
    tree[path] = text
    return tree


class CheckDialogs(unittest.TestCase):
    def test_clean_tree_passes(self):
        self.assertEqual(run(CLEAN), (0, ""))

    def test_refused(self):
        # (case, file, text, expected line)
        cases = [
            ("dialog in an area's folder", "Forms/Seat/rosterdialog.h",
             "#pragma once\n\nclass RosterDialog : public TDialog\n{\n};\n",
             "Forms/Seat/rosterdialog.h:3: dialog RosterDialog outside Dialogs/<Name>Dialog/"),
            ("dialog in an area's dialogs folder", "Forms/ClassRoom/Dialogs/confirmdialog.h",
             "class ConfirmDialog final : public TDialog\n",
             "Forms/ClassRoom/Dialogs/confirmdialog.h:1: dialog ConfirmDialog outside "
             "Dialogs/<Name>Dialog/"),
            ("dialog loose in Dialogs", "Dialogs/confirmdialog.h",
             "class ConfirmDialog : public TDialog\n",
             "Dialogs/confirmdialog.h:1: dialog ConfirmDialog outside Dialogs/<Name>Dialog/"),
            ("dialog in the shell", "app/managers/quitdialog.h",
             "class QuitDialog : public QDialog\n",
             "app/managers/quitdialog.h:1: dialog QuitDialog outside Dialogs/<Name>Dialog/"),
            ("px copied", "Dialogs/ExitDialog/exitdialog.cpp",
             "namespace {\nint px(int value)\n{\n",
             "Dialogs/ExitDialog/exitdialog.cpp:2: a copy of px() or named(); include "
             "app/Controls/formhelpers.h"),
            ("static px copied", "Canvas/toolbar.cpp", "static int px(int v)\n",
             "Canvas/toolbar.cpp:1: a copy of px() or named(); include "
             "app/Controls/formhelpers.h"),
            ("named copied as a template", "Forms/Board/board.cpp",
             "template<class W>\nW *named(W *widget, const char *name)\n",
             "Forms/Board/board.cpp:2: a copy of px() or named(); include "
             "app/Controls/formhelpers.h"),
            ("named copied for widgets", "Dialogs/ExitDialog/exitdialog.cpp",
             "QWidget *named(QWidget *widget, const char *name)\n",
             "Dialogs/ExitDialog/exitdialog.cpp:1: a copy of px() or named(); include "
             "app/Controls/formhelpers.h"),
            ("px copied under another name", "Dialogs/ExitDialog/exitdialog.cpp",
             "namespace {\n\nint scaled(int value)\n{\n    return int(value * factor());\n}\n",
             "Dialogs/ExitDialog/exitdialog.cpp:3: scaled() is a copy of px(); include "
             "app/Controls/formhelpers.h"),
            ("px copied under another name on one line", "Canvas/toolbar.cpp",
             "static int s(int v) { return static_cast<int>(v * DpiUtil::factor()); }\n",
             "Canvas/toolbar.cpp:1: s() is a copy of px(); include app/Controls/formhelpers.h"),
            ("title strip built again", "Dialogs/ExitDialog/exitdialog.cpp",
             'auto *head = named(new QWidget(this), "ui_head");\n',
             'Dialogs/ExitDialog/exitdialog.cpp:1: a title strip "ui_head" built again; '
             "use DialogFrame"),
        ]
        for case, path, text, expected in cases:
            with self.subTest(case):
                code, out = run(with_file(path, text))
                self.assertEqual(code, 1, out)
                self.assertEqual(out.splitlines(), [expected])

    def test_allowed(self):
        cases = [
            ("forward declaration of a dialog", "Forms/Board/board.h",
             "class PushWebDialog;\nclass Board : public QWidget\n"),
            ("a dialog's helper beside it", "Dialogs/ExitDialog/exitrow.h", "class ExitRow\n"),
            ("a class whose name only contains Dialog", "Forms/Board/dialoghost.h",
             "class DialogHost : public QObject\n"),
            ("px called, not defined", "Forms/Board/board.cpp",
             "const int side = px(40);\nint width = px(20) + 1;\n"),
            ("a scale that rounds up", "Forms/Board/board.cpp",
             "int scaled(int value)\n{\n    return int(std::ceil(value * factor()));\n}\n"),
            ("a scale that takes fractions", "Forms/Board/board.cpp",
             "int scaled(double value)\n{\n    return int(value * DpiUtil::factor());\n}\n"),
            ("a scale that calls px", "app/Controls/tscaled.h",
             "static int scaled(int value) { return px(value); }\n"),
            ("a member called named", "Forms/Board/board.cpp", "auto *w = named(x, \"a\");\n"),
            ("a test of the strip is not read", "tests/app/Controls/tst_dialogframe.cpp",
             'findChild<QWidget *>("ui_head");\n'),
        ]
        for case, path, text in cases:
            with self.subTest(case):
                self.assertEqual(run(with_file(path, text)), (0, ""))


if __name__ == "__main__":
    unittest.main()
