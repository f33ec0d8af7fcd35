/*
 * Gives back the music window with the given name, making it if needed; the parent counts only
 * when a new one is made.
 */
#include "Forms/Board/audioplayerlookup.h"

#include "Dialogs/AudioPlayerDialog/audioplayerdialog.h"
#include "app/Util/windowsmanager.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QScreen>
#include <QWidget>

QWidget *findOrCreateAudioPlayerDialog(const QString &name, QWidget *parent, bool show)
{
    QWidget *dialog = WindowsManager::findWidget(name);
    if (!dialog) {
        dialog = new AudioPlayerDialog(parent);
        if (show) {
            const QScreen *primary = QGuiApplication::primaryScreen();
            // With no primary screen, the desktop's area is used. On a 1920 x 1080 screen at 0,0 a
            // 400 x 300 dialog goes to 760,390.
            QRect screen = primary ? primary->geometry() : QRect();
            if (screen.isEmpty())
                screen = QApplication::desktop()->geometry();
            dialog->move(screen.x() + (screen.width() - dialog->width()) / 2,
                         screen.y() + (screen.height() - dialog->height()) / 2);
            dialog->show();
        }
    } else if (show) {
        dialog->activateWindow();
        dialog->show();
    }
    return dialog;
}
