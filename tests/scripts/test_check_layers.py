#!/usr/bin/env python3
"""Cases of scripts/check-layers.py, each on a small tree of its own."""

import textwrap
import unittest

from checktree import run_check

TABLE = """\
# Architecture

<!-- layers begin -->
| Layer | Folders | Libraries | May include | Qt | Client |
|---|---|---|---|---|---|
| Plugins | `plugins/` | P | — | no | no |
| Platform | `platform/` | R | — | yes | no |
| Widgets | `Widgets/` | W | — | yes | yes |
| Base | `app/Base/` | B | Widgets, Platform | yes | yes |
| Top | `app/Top/`, `app/main.cpp` | T | Base, Widgets, Platform | yes | yes |
<!-- layers end -->
"""

# A tree that keeps to the table.
CLEAN = {
    "platform/roomcore/room.h": "#pragma once\n#include <QObject>\n",
    "platform/roomcore/room.cpp": '#include "room.h"\n#include "roomcore/room.h"\n',
    "plugins/framework/types.h": "#pragma once\n#include <cstdint>\n",
    "plugins/denoise/denoise.cpp": '#include "types.h"\n#include <vector>\n',
    "Widgets/button.h": "#pragma once\n#include <QPushButton>\n",
    "app/Base/toast.h": '#pragma once\n#include "Widgets/button.h"\n',
    "app/Base/toast.cpp": ('#include "app/Base/toast.h"\n#include "ui_toast.h"\n'
                           '#include "roomcore/room.h"\n#include <QWidget>\n'),
    "app/Top/window.cpp": '#include "app/Base/toast.h"\n#include "toast.moc"\n',
    "app/main.cpp": '#include "app/Top/window.h"\n',
    "app/Top/window.h": "#pragma once\n",
}


def run(tree, table=TABLE):
    files = dict(tree)
    files["ARCHITECTURE.md"] = table
    return run_check("check-layers.py", files)


def with_file(path, text):
    tree = dict(CLEAN)
    tree[path] = text
    return tree


class CheckLayers(unittest.TestCase):
    def test_a_tree_that_keeps_to_the_table_passes(self):
        code, out = run(CLEAN)
        self.assertEqual(code, 0, out)
        self.assertEqual(out.count("\n"), 1, out)

    def test_each_break_is_named_with_its_file_line_and_include(self):
        cases = [
            ("lower layer includes a higher one",
             "app/Base/toast.cpp", '#include "app/Base/toast.h"\n#include "app/Top/window.h"\n',
             'app/Base/toast.cpp:2: includes "app/Top/window.h": Base may not include Top'),
            ("the program's own file belongs to its layer",
             "app/Base/toast.cpp", '#include "app/main.cpp"\n',
             'app/Base/toast.cpp:1: includes "app/main.cpp": Base may not include Top'),
            ("platform includes the client",
             "platform/roomcore/room.cpp", '#include "app/Base/toast.h"\n',
             'platform/roomcore/room.cpp:1: includes "app/Base/toast.h": '
             "Platform may not include Base"),
            ("widgets include the client",
             "Widgets/button.cpp", '#include "app/Base/toast.h"\n',
             'Widgets/button.cpp:1: includes "app/Base/toast.h": Widgets may not include Base'),
            ("plug-in includes client code",
             "plugins/denoise/denoise.cpp", '#include "Widgets/button.h"\n',
             'plugins/denoise/denoise.cpp:1: includes "Widgets/button.h": '
             "Plugins may not include Widgets"),
            ("plug-in includes a Qt header",
             "plugins/denoise/denoise.cpp", "#include <QImage>\n",
             "plugins/denoise/denoise.cpp:1: Plugins includes the Qt header <QImage>; "
             "Plugins uses no Qt"),
            ("bare include from the same folder",
             "app/Top/window.cpp", '#include "window.h"\n',
             'app/Top/window.cpp:1: includes "window.h": write it from the project root, '
             '"app/Top/window.h"'),
            ("include from below the app folder",
             "app/Top/window.cpp", '#include "Base/toast.h"\n',
             'app/Top/window.cpp:1: includes "Base/toast.h": write it from the project root, '
             '"app/Base/toast.h"'),
            ("client header that cannot be found",
             "app/Top/window.cpp", '#include "gone.h"\n',
             'app/Top/window.cpp:1: includes "gone.h", which is no path from the project root'),
            ("file in no layer",
             "app/Loose/loose.cpp", "#include <QWidget>\n",
             "app/Loose/loose.cpp:1: lies in no layer of ARCHITECTURE.md"),
            ("angle brackets reach a higher layer",
             "app/Base/toast.cpp", "#include <app/Top/window.h>\n",
             'app/Base/toast.cpp:1: includes "app/Top/window.h": Base may not include Top'),
            ("angle brackets with a bare name of a higher layer",
             "app/Base/toast.cpp", "#include <window.h>\n",
             'app/Base/toast.cpp:1: includes "window.h": Base may not include Top'),
            ("file in a sub-folder includes a higher layer",
             "app/Base/parts/part.cpp", '#include "app/Top/window.h"\n',
             'app/Base/parts/part.cpp:1: includes "app/Top/window.h": Base may not include Top'),
            ("relative path up into a higher layer",
             "app/Base/toast.cpp", '#include "../Top/window.h"\n',
             'app/Base/toast.cpp:1: includes "../Top/window.h": Base may not include Top'),
            ("spaces around the hash",
             "app/Base/toast.cpp", '  #  include "app/Top/window.h"\n',
             'app/Base/toast.cpp:1: includes "app/Top/window.h": Base may not include Top'),
        ]
        for name, path, text, expected in cases:
            with self.subTest(name):
                code, out = run(with_file(path, text))
                self.assertEqual(code, 1, out)
                self.assertEqual(out.splitlines(), [expected])

    def test_a_role_compared_with_a_number_is_refused(self):
        cases = [
            ("the local role equal to one", "if (UserManager::instance()->role() == 1)"),
            ("the local role not zero", "bool a = role() != 0;"),
            ("a role kept in a variable", "if (userRole != 1 || preview)"),
            ("a member's role", "return user.role == 0;"),
            ("a member's role through a pointer", "if (it->role == 1 || seated)"),
            ("the canvas's local role", "if (m_room->localRole() == 0 && x)"),
            ("the number first", "if (1 == role())"),
            ("an ordering", "if (role() > 0)"),
            ("spaces inside the call", "if (role( ) ==1)"),
        ]
        for name, line in cases:
            with self.subTest(name):
                code, out = run(with_file("app/Top/window.cpp", line + "\n"))
                self.assertEqual(code, 1, out)
                self.assertEqual(out.splitlines(),
                                 ["app/Top/window.cpp:1: compares a role with a number; ask "
                                  "isTeacherRole(), isStudentRole() or the names of "
                                  "roomcore/memberrole.h"])

    def test_a_role_asked_by_name_passes(self):
        cases = [
            ("the helpers", "if (UserManager::isTeacherRole() || MemberRole::isStudent(r))"),
            ("a named role", "if (user.role == MemberRole::Teacher)"),
            ("a role given", "m_role = 0;"),
            ("a role in a comment", "int r; // 1 when role() == 1"),
            ("a role's count", "if (roles.size() == 0)"),
            ("a role in a call", "if (roleName(role) == 1)"),
        ]
        for name, line in cases:
            with self.subTest(name):
                code, out = run(with_file("platform/roomcore/room.cpp", line + "\n"))
                self.assertEqual(code, 0, out)

    def test_a_bare_name_that_several_client_headers_bear_is_refused(self):
        # Not resolved to one file, it would pass for a system header in angle brackets.
        tree = dict(CLEAN)
        tree["Widgets/toast.h"] = "#pragma once\n"
        for name, text in (("quoted", '#include "toast.h"\n'), ("angled", "#include <toast.h>\n")):
            with self.subTest(name):
                tree["app/Top/window.cpp"] = text
                code, out = run(tree)
                self.assertEqual(code, 1, out)
                self.assertEqual(out.splitlines(),
                                 ['app/Top/window.cpp:1: includes "toast.h", which is no path '
                                  "from the project root"])

    def test_a_table_that_cannot_hold_is_refused(self):
        cases = [
            ("a layer may include one above it",
             TABLE.replace("| Base | `app/Base/` | B | Widgets, Platform |",
                           "| Base | `app/Base/` | B | Top, Platform |")),
            ("a folder in two layers",
             TABLE.replace("| Top | `app/Top/`,", "| Top | `app/Base/`, `app/Top/`,")),
            ("no table", "# Architecture\n"),
        ]
        for name, table in cases:
            with self.subTest(name):
                code, out = run(CLEAN, table)
                self.assertEqual(code, 2, out)


# A platform library in parts: the managers use the engine and the server only through the
# headers their row names, the engine uses the managers, the common files use no part.
PARTS_TABLE = """\
# Architecture

<!-- layers begin -->
| Layer | Folders | Libraries | May include | Qt | Client |
|---|---|---|---|---|---|
| Plugins | `plugins/` | P | — | no | no |
| Platform | `platform/` | R | — | yes | no |
| Platform.Server | `platform/roomcore/server/` | R | — | yes | no |
| Platform.Rooms | `platform/roomcore/rooms/` | R | Platform.Server (`server.h`), \
Platform.Engine (`enginebase.h`, `types.h`) | yes | no |
| Platform.Engine | `platform/roomcore/rtc/` | R | Platform.Rooms | yes | no |
| Tool | `platform/roomcore/tools/` | T | Platform | yes | no |
| Top | `app/` | T | Platform | yes | yes |
<!-- layers end -->

<!-- layer exceptions begin -->
- `platform/roomcore/rooms/parser.cpp` includes `road.h`: kept for now.
<!-- layer exceptions end -->
"""

PARTS = {
    "platform/roomcore/global.h": "#pragma once\n",
    "platform/utilcore/log.h": "#pragma once\n",
    "platform/roomcore/server/server.h": '#pragma once\n#include "roomcore/global.h"\n',
    "platform/roomcore/server/reply.h": "#pragma once\n",
    "platform/roomcore/server/server.cpp": '#include "server.h"\n#include "reply.h"\n',
    "platform/roomcore/rooms/user.h": ('#pragma once\n#include "roomcore/global.h"\n'
                                       '#include "utilcore/log.h"\n'),
    "platform/roomcore/rooms/user.cpp": ('#include "user.h"\n#include "roomcore/server.h"\n'
                                         '#include "roomcore/types.h"\n'
                                         '#include "roomcore/enginebase.h"\n'),
    "platform/roomcore/rooms/parser.cpp": '#include "roomcore/road.h"\n',
    "platform/roomcore/rtc/enginebase.h": '#pragma once\n#include "roomcore/user.h"\n',
    "platform/roomcore/rtc/types.h": "#pragma once\n",
    "platform/roomcore/rtc/road.h": '#pragma once\n#include "types.h"\n',
    "platform/roomcore/tools/main.cpp": ('#include "roomcore/user.h"\n#include "roomcore/road.h"\n'
                                         '#include "roomcore/reply.h"\n'),
    "app/window.cpp": '#include "roomcore/road.h"\n#include "roomcore/global.h"\n',
}


def with_part_file(path, text):
    tree = dict(PARTS)
    tree[path] = text
    return tree


class CheckLayerParts(unittest.TestCase):
    def test_a_tree_of_parts_that_keeps_to_the_table_passes(self):
        code, out = run(PARTS, PARTS_TABLE)
        self.assertEqual(code, 0, out)

    def test_each_reach_past_a_part_interface_is_refused(self):
        cases = [
            ("manager includes an engine inside",
             "platform/roomcore/rooms/stage.cpp", '#include "roomcore/road.h"\n',
             'platform/roomcore/rooms/stage.cpp:1: includes "roomcore/road.h": Platform.Rooms '
             "uses Platform.Engine only through enginebase.h, types.h"),
            ("manager includes an engine inside by its bare name",
             "platform/roomcore/rooms/stage.cpp", '#include "road.h"\n',
             'platform/roomcore/rooms/stage.cpp:1: includes "road.h": Platform.Rooms '
             "uses Platform.Engine only through enginebase.h, types.h"),
            ("manager includes an engine inside by its folder",
             "platform/roomcore/rooms/stage.cpp", '#include "roomcore/rtc/road.h"\n',
             'platform/roomcore/rooms/stage.cpp:1: includes "roomcore/rtc/road.h": '
             "Platform.Rooms uses Platform.Engine only through enginebase.h, types.h"),
            ("manager includes a server inside",
             "platform/roomcore/rooms/stage.cpp", '#include "roomcore/reply.h"\n',
             'platform/roomcore/rooms/stage.cpp:1: includes "roomcore/reply.h": Platform.Rooms '
             "uses Platform.Server only through server.h"),
            ("engine includes the server its row does not name",
             "platform/roomcore/rtc/engine.cpp", '#include "roomcore/server.h"\n',
             'platform/roomcore/rtc/engine.cpp:1: includes "roomcore/server.h": '
             "Platform.Engine may not include Platform.Server"),
            ("a common file includes a part",
             "platform/roomcore/global.cpp", '#include "roomcore/user.h"\n',
             'platform/roomcore/global.cpp:1: includes "roomcore/user.h": '
             "Platform may not include Platform.Rooms"),
            ("a layer that may not include the parent reaches a part",
             "plugins/denoise/denoise.cpp", '#include "roomcore/user.h"\n',
             'plugins/denoise/denoise.cpp:1: includes "roomcore/user.h": '
             "Plugins may not include Platform"),
            ("an excepted header in another file",
             "platform/roomcore/rooms/reader.cpp", '#include "roomcore/road.h"\n',
             'platform/roomcore/rooms/reader.cpp:1: includes "roomcore/road.h": Platform.Rooms '
             "uses Platform.Engine only through enginebase.h, types.h"),
            ("an exception whose include is gone",
             "platform/roomcore/rooms/parser.cpp", '#include "roomcore/types.h"\n',
             'ARCHITECTURE.md:1: the exception "- `platform/roomcore/rooms/parser.cpp` '
             'includes `road.h`: kept for now." is gone from the code: take it off the list'),
        ]
        for name, path, text, expected in cases:
            with self.subTest(name):
                code, out = run(with_part_file(path, text), PARTS_TABLE)
                self.assertEqual(code, 1, out)
                self.assertEqual(out.splitlines(), [expected])

    def test_a_table_of_parts_that_cannot_hold_is_refused(self):
        rooms = ("| Platform.Rooms | `platform/roomcore/rooms/` | R | Platform.Server (`server.h`), "
                 "Platform.Engine (`enginebase.h`, `types.h`) |")
        table = PARTS_TABLE
        self.assertIn(rooms, table)
        cases = [
            ("a part above named without its headers",
             table.replace(rooms, "| Platform.Rooms | `platform/roomcore/rooms/` | R | "
                           "Platform.Server (`server.h`), Platform.Engine |")),
            ("a part of no layer",
             table.replace("| Platform.Server |", "| Roomcore.Server |")),
            ("a part outside its parent's folder",
             table.replace("`platform/roomcore/server/`", "`server/`")),
            ("brackets that name no header",
             table.replace("Platform.Server (`server.h`)", "Platform.Server (server.h)")),
            ("a layer that is nowhere in the table",
             table.replace("Platform.Engine (`enginebase.h`", "Platform.Motor (`enginebase.h`")),
        ]
        for name, bad in cases:
            with self.subTest(name):
                code, out = run(PARTS, bad)
                self.assertEqual(code, 2, out)


if __name__ == "__main__":
    unittest.main(verbosity=2)
