#include "app/managers/sessionprocess.h"

#include <QCoreApplication>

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
