/*
 * Three checks come in turn, the Windows version, the runtime's files and the user's consent, and
 * the installer starts only when none of them has returned; the caller is held until then and gets
 * no result.
 */
#include "app/managers/audioruntimeoffer.h"

#include <QObject>

#ifdef Q_OS_WIN
#include "Dialogs/ConfirmDialog/confirmdialog.h"

#include <QCoreApplication>
#include <QFile>
#include <QOperatingSystemVersion>
#include <QProcess>
#endif

void offerAudioRuntime(QObject *installerParent)
{
#ifdef Q_OS_WIN
    // Windows 7 itself (6.1) is not above the bound and goes on; Windows 8 (6.2) returns here.
    if (QOperatingSystemVersion::current() > QOperatingSystemVersion::Windows7)
        return;
    // One hit in any of these folders is enough.
    for (const char *path :
         { "c:\\Windows\\System32\\XAudio2_7.dll", "c:\\Windows\\System\\XAudio2_7.dll",
           "c:\\Windows\\SysWOW64\\XAudio2_7.dll" }) {
        if (QFile::exists(QString::fromLatin1(path)))
            return;
    }
    // The translation context is spelled out because a free function has no tr(); it must match
    // the translation files' context.
    ConfirmDialog offer(
        nullptr,
        QCoreApplication::translate("ClassroomManager",
                                    "lower device detected,if the video playback is needed, please "
                                    "install DirectX"),
        QCoreApplication::translate("ClassroomManager", "install"), QString(), true);
    offer.setBackgroundColor(Qt::white);
    offer.setStyleSheet(QStringLiteral("#frame{border: 1px solid #CCCCCC;}"));
    if (offer.exec() != QDialog::Accepted)
        return;
    QProcess installer(installerParent);
    installer.start(
        QStringLiteral("cmd.exe"),
        { QStringLiteral("/c"),
          QCoreApplication::applicationDirPath() + QStringLiteral("/xaudio/DXSETUP.exe") },
        QIODevice::ReadWrite);
    // Each wait blocks this thread for at most 30 seconds.
    installer.waitForStarted(30000);
    installer.waitForFinished(30000);
#else
    Q_UNUSED(installerParent)
#endif
}
