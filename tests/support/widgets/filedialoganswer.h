#pragma once

// Answers the next modal file dialog a widget opens with exec(): from the event loop it
// picks a file and accepts, or cancels.  For tests of widgets that ask the user for a file.

#include <QApplication>
#include <QFileDialog>
#include <QObject>
#include <QString>
#include <QTimer>

namespace FileDialogAnswer {

// path empty: the dialog is cancelled.  Call before the code that opens the dialog.
inline void next(QObject *context, const QString &path)
{
    QTimer::singleShot(0, context, [path] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        if (path.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->selectFile(path);
        static_cast<QDialog *>(dialog)->accept();
    });
}

} // namespace FileDialogAnswer
