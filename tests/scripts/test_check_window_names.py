#!/usr/bin/env python3
"""Cases of scripts/check-window-names.py, each on a small tree of its own."""

import unittest

from checktree import run_check

TABLE = """\
#pragma once
#include <QLatin1String>
// A comment naming constexpr QLatin1String Old("Old"); is no entry.
namespace WindowName {
constexpr QLatin1String ClassRoomWidget("ClassRoomWidget");
constexpr QLatin1String ChatDialog("ChatDialog");
constexpr QLatin1String captureExcluded[] = { ChatDialog };
}
"""

# A tree that keeps to the table: each window names itself once, the others look it up
# through the table; child widgets keep their own texts.
CLEAN = {
    "Forms/ClassRoom/classroomwidget.cpp": (
        '#include "Forms/ClassRoom/classroomwidget.h"\n'
        "ClassRoomWidget::ClassRoomWidget()\n{\n"
        "    setObjectName(WindowName::ClassRoomWidget);\n"
        '    m_board->setObjectName(QStringLiteral("board"));\n}\n'),
    "Forms/ClassRoom/classroomwidget_titlebar.cpp": (
        "void ClassRoomWidget::title()\n{\n"
        "    WindowsManager::hideWidget(WindowName::ChatDialog);\n}\n"),
    "Dialogs/ChatDialog/chatdialog.cpp": (
        "ChatDialog::ChatDialog()\n{\n"
        "    setObjectName(WindowName::ChatDialog);\n"
        '    QCoreApplication::translate("ClassRoomWidget", "text");\n'
        '    // findWidget(QStringLiteral("ClassRoomWidget")) in a comment is not read.\n'
        '    const QString url = QStringLiteral("https://host/ChatDialog");\n'
        "    /* setObjectName(\"ChatDialog\") */\n"
        "    room = WindowsManager::findWidget(WindowName::ClassRoomWidget);\n}\n"),
    # Below the table's layer: not read.
    "BaseWidgets/dwebengineview.cpp": 'bool x = findWidget("PushWebDialog");\n',
}


def run(tree, table=TABLE):
    files = dict(tree)
    if table is not None:
        files["app/Global/windownames.h"] = table
    return run_check("check-window-names.py", files)


def with_file(path, text):
    tree = dict(CLEAN)
    tree[path] = text
    return tree


class CheckWindowNames(unittest.TestCase):
    def test_a_tree_that_keeps_to_the_table_passes(self):
        code, out = run(CLEAN)
        self.assertEqual(code, 0, out)
        self.assertEqual(out.count("\n"), 1, out)

    def test_each_fault_is_named(self):
        cases = [
            ("a second class sets a name",
             with_file("Dialogs/ChatDialog/chattabwidget.cpp",
                       "ChatTabWidget::ChatTabWidget()\n{\n"
                       "    setObjectName( WindowName::ChatDialog );\n}\n"),
             'app/Global/windownames.h: WindowName::ChatDialog ("ChatDialog") is set by 2 '
             "classes: Dialogs/ChatDialog/chatdialog.cpp, Dialogs/ChatDialog/chattabwidget.cpp"),
            ("a class's form sets the name its class sets",
             with_file("Dialogs/ChatDialog/chatdialogform.cpp",
                       "void ChatDialogForm::setupUi(QWidget *w)\n{\n"
                       "    w->setObjectName(WindowName::ChatDialog);\n}\n"),
             "is set by 2 classes: Dialogs/ChatDialog/chatdialog.cpp, "
             "Dialogs/ChatDialog/chatdialogform.cpp"),
            ("no class sets a name",
             with_file("Dialogs/ChatDialog/chatdialog.cpp", "ChatDialog::ChatDialog() {}\n"),
             'app/Global/windownames.h: WindowName::ChatDialog ("ChatDialog") is set by no '
             "class"),
            ("a name set only in a comment",
             with_file("Dialogs/ChatDialog/chatdialog.cpp",
                       "// setObjectName(WindowName::ChatDialog);\n"),
             'WindowName::ChatDialog ("ChatDialog") is set by no class'),
            ("a window names itself with a text",
             with_file("Dialogs/ChatDialog/chatdialog.cpp",
                       "ChatDialog::ChatDialog()\n{\n"
                       "    setObjectName(WindowName::ChatDialog);\n"
                       '    other->setObjectName(QLatin1String("ClassRoomWidget"));\n}\n'),
             'Dialogs/ChatDialog/chatdialog.cpp:4: sets the window name "ClassRoomWidget" as '
             "a text: use WindowName::ClassRoomWidget"),
            ("a lookup by the text of a known window, over two lines",
             with_file("Canvas/toolbar.cpp",
                       "void f()\n{\n    WindowsManager::findWidget(\n"
                       '        QStringLiteral("ChatDialog"));\n}\n'),
             'Canvas/toolbar.cpp:3: findWidget looks a window up by the text "ChatDialog": '
             "use WindowName::ChatDialog"),
            ("a lookup by a misspelt text",
             with_file("app/Controls/toast.cpp",
                       "QWidget *w = WindowsManager::findWidget("
                       'QStringLiteral("ClassroomWidget"));\n'),
             'app/Controls/toast.cpp:1: findWidget looks a window up by the text '
             '"ClassroomWidget": use a name of the table'),
            ("a window hidden by a bare text",
             with_file("managers/RecordManager/recordmanager.cpp",
                       'void f() { WindowsManager::hideWidget("ChatDialog"); }\n'),
             'managers/RecordManager/recordmanager.cpp:1: hideWidget looks a window up by the '
             'text "ChatDialog"'),
            ("a window shown by a text",
             with_file("Dialogs/ChatDialog/chatdialog_shot.cpp",
                       "void f()\n{\n    WindowsManager::showWindow<ScreenWidget>("
                       'QStringLiteral("ScreenWidget"), nullptr, true);\n}\n'),
             'Dialogs/ChatDialog/chatdialog_shot.cpp:3: showWindow<ScreenWidget> looks a '
             'window up by the text "ScreenWidget"'),
            ("the music window looked up by a text",
             with_file("Canvas/tabmenu.cpp",
                       "void f() { findOrCreateAudioPlayerDialog("
                       '"AudioPlayer", nullptr, true); }\n'),
             'Canvas/tabmenu.cpp:1: findOrCreateAudioPlayerDialog looks a window up by the text '
             '"AudioPlayer"'),
            ("an object name compared with the text of a window",
             with_file("app/Util/lookup.cpp",
                       "bool f(QWidget *w) { return w->objectName() == "
                       'QLatin1String("ChatDialog"); }\n'),
             'app/Util/lookup.cpp:1: compares with the window name "ChatDialog" as a text: '
             "use WindowName::ChatDialog"),
        ]
        for name, tree, expected in cases:
            with self.subTest(name):
                code, out = run(tree)
                self.assertEqual(code, 1, out)
                self.assertIn(expected, out)

    def test_a_name_twice_in_the_table_is_named(self):
        table = TABLE.replace("}\n", 'constexpr QLatin1String Chat("ChatDialog");\n}\n')
        code, out = run(CLEAN, table)
        self.assertEqual(code, 1, out)
        self.assertIn('app/Global/windownames.h: "ChatDialog" is in the table twice '
                      "(WindowName::ChatDialog and WindowName::Chat)", out)

    def test_a_missing_or_empty_table_stops_the_check(self):
        for name, table in (("missing", None), ("empty", "namespace WindowName {}\n")):
            with self.subTest(name):
                code, out = run(CLEAN, table)
                self.assertEqual(code, 2, out)


if __name__ == "__main__":
    unittest.main()
