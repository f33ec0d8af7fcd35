#include "xvfbserver.h"

#include <QDeadlineTimer>
#include <QStandardPaths>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

XvfbServer::~XvfbServer()
{
    stop();
}

bool XvfbServer::start(const QSize &screen, QString *error)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (program.isEmpty()) {
        *error = QStringLiteral("Xvfb is not installed (package xvfb)");
        return false;
    }
    // The server writes its display number into this pipe once it accepts clients; the
    // write end alone is inherited by the server.
    int fds[2] = { -1, -1 };
    if (::pipe(fds) != 0) {
        *error = QStringLiteral("no pipe for -displayfd");
        return false;
    }
    ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    const int writeEnd = fds[1];
    // It reports every display number it tried and found taken.
    m_process.setStandardErrorFile(QProcess::nullDevice());
    m_process.start(program,
                    { QStringLiteral("-displayfd"), QString::number(writeEnd),
                      QStringLiteral("-screen"), QStringLiteral("0"),
                      QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()),
                      QStringLiteral("-dpi"), QStringLiteral("96"), QStringLiteral("-nolisten"),
                      QStringLiteral("tcp"), QStringLiteral("+extension"), QStringLiteral("GLX") });
    ::close(writeEnd);
    QByteArray number;
    if (m_process.waitForStarted(10000)) {
        const QDeadlineTimer deadline(20000);
        char c = 0;
        // The pipe is closed (read 0) when the server ends without a display.
        pollfd readable { fds[0], POLLIN, 0 };
        while (::poll(&readable, 1, int(deadline.remainingTime())) == 1
               && ::read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
    }
    ::close(fds[0]);
    if (number.isEmpty()) {
        *error = QStringLiteral("Xvfb did not start: ") + m_process.errorString();
        stop();
        return false;
    }
    m_displayName = QLatin1Char(':') + QString::fromLatin1(number);
    m_screen = screen;
    return true;
}

void XvfbServer::stop()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(2000);
        }
    }
    m_displayName.clear();
}
