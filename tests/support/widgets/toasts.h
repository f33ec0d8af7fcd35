#pragma once

// The toasts the client shows (TToast windows), for tests that check what the user was
// told.

#include "app/Controls/ttoast.h"

#include <QApplication>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace Toasts {

// The texts of every toast that exists, shown or fading, oldest first.
inline QStringList texts()
{
    QStringList found;
    for (QWidget *widget : QApplication::allWidgets()) {
        if (auto *toast = qobject_cast<TToast *>(widget))
            found << toast->text();
    }
    return found;
}

// Whether a toast with the text is on show.
inline bool shown(const QString &text)
{
    for (QWidget *widget : QApplication::allWidgets()) {
        auto *toast = qobject_cast<TToast *>(widget);
        if (toast && toast->isVisible() && toast->text() == text)
            return true;
    }
    return false;
}

} // namespace Toasts
