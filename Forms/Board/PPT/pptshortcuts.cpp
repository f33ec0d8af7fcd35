/*
 * Binds seven keys to three actions for the whole window of a page, through shortcuts that the
 * page owns.
 */
#include "Forms/Board/PPT/pptshortcuts.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

namespace PPTShortcuts {

void install(QWidget *page, bool teacher, const Actions &actions)
{
    // The role is checked when the key is pressed, so a student's client claims the key too,
    // without effect. Install once per window: Qt treats a key with two enabled shortcuts as
    // ambiguous and does not emit activated.
    const auto shortcut = [page, teacher](Qt::Key key, std::function<void()> action) {
        auto *made = new QShortcut(QKeySequence(key), page);
        made->setContext(Qt::WindowShortcut);
        QObject::connect(made, &QShortcut::activated, page, [teacher, action] {
            if (teacher && action)
                action();
        });
    };
    shortcut(Qt::Key_Left, actions.back);
    shortcut(Qt::Key_Up, actions.back);
    shortcut(Qt::Key_Right, actions.forward);
    shortcut(Qt::Key_Down, actions.forward);
    shortcut(Qt::Key_Return, actions.commit);
    shortcut(Qt::Key_Enter, actions.commit);
    shortcut(Qt::Key_Space, {});
}

} // namespace PPTShortcuts
