#include "app/managers/sessionprocess.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <glog/logging.h>

#ifdef Q_OS_WIN
#include <QProcess>
#include <QStringList>
#else
#include <csignal>
#include <unistd.h>
#endif

void SessionProcess::exit(int code)
{
    QCoreApplication::exit(code);
    if (QThread::currentThread()->loopLevel() > 0)
        return;
    // No event loop runs yet: the session may end while start-up still handles events,
    // before main enters the loop (a replay run and closed as the room answers), and the
    // exit above is then lost.  The loop ends as soon as it runs.
    QTimer::singleShot(0, QCoreApplication::instance(), [this, code] { exit(code); });
}

void SessionProcess::killSelf()
{
    LOG(ERROR) << "start kill self";
    google::FlushLogFiles(google::GLOG_INFO);
#ifdef Q_OS_WIN
    QProcess killer;
    killer.start(QStringLiteral("cmd.exe"),
                 { QStringLiteral("/c"), QStringLiteral("taskkill"), QStringLiteral("-f"),
                   QStringLiteral("/pid"), QString::number(QCoreApplication::applicationPid()) });
    killer.waitForFinished(30000);
#else
    ::kill(::getpid(), SIGKILL);
#endif
}
