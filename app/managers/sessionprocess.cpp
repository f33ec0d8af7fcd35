#include "app/managers/sessionprocess.h"

#include <QCoreApplication>
#include <QTimer>

#include <glog/logging.h>

#ifdef Q_OS_WIN
#include <QProcess>
#include <QStringList>
#else
#include <csignal>
#include <unistd.h>
#endif

namespace {

// The exit asked last, and whether the main event loop has ended since.
struct ExitRequest
{
    int generation = 0;
    bool mainLoopEnded = false;
};

ExitRequest &exitRequest()
{
    static ExitRequest request;
    return request;
}

// Ends the event loops that run, again at each pass of events, until the main loop has
// ended: an exit reaches only the loops running when it is asked, and the session may end
// before main enters its loop (start-up still handles events as the room answers, and a
// replay's window runs a loop of its own then).
void exitUntilTheMainLoopEnds(int code, int generation)
{
    QTimer::singleShot(0, QCoreApplication::instance(), [code, generation] {
        const ExitRequest &request = exitRequest();
        if (request.generation != generation || request.mainLoopEnded)
            return;
        QCoreApplication::exit(code);
        exitUntilTheMainLoopEnds(code, generation);
    });
}

} // namespace

void SessionProcess::exit(int code)
{
    static const QMetaObject::Connection watch
        = QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                           [] { exitRequest().mainLoopEnded = true; });
    Q_UNUSED(watch)
    ExitRequest &request = exitRequest();
    ++request.generation;
    request.mainLoopEnded = false;
    QCoreApplication::exit(code);
    exitUntilTheMainLoopEnds(code, request.generation);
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
