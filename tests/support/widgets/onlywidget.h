#pragma once

// Finds the part of a window a test looks at by its type (and, where a type is used more
// than once, its object name), the way a user finds it: by what it is, not by a getter.

#include <QApplication>
#include <QList>
#include <QObject>
#include <QString>
#include <QWidget>

namespace OnlyWidget {

// The one widget of type T under root whose object name is name (any name when empty);
// null when there is none or more than one, so a test never looks at the wrong one.
template<typename T>
T *under(const QObject *root, const QString &name = QString())
{
    if (!root)
        return nullptr;
    const QList<T *> found = root->findChildren<T *>(name);
    return found.size() == 1 ? found.first() : nullptr;
}

// The same among the top-level widgets and their children (for parts made without a
// parent, such as the screen share's menus).
template<typename T>
T *anywhere(const QString &name = QString())
{
    QList<T *> found;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        QList<T *> here = top->findChildren<T *>(name);
        if (auto *widget = qobject_cast<T *>(top)) {
            if (name.isEmpty() || widget->objectName() == name)
                here.prepend(widget);
        }
        // A window with a parent window is both top-level and its parent's child.
        for (T *widget : qAsConst(here)) {
            if (!found.contains(widget))
                found << widget;
        }
    }
    return found.size() == 1 ? found.first() : nullptr;
}

} // namespace OnlyWidget
