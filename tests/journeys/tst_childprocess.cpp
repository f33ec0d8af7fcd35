// A journey's programs end with the journey's test program even when it ends without
// ending them (an abort: no destructor runs).  A copy of this test program starts the
// journeys' X server and aborts; the X server must then go too.

#include "screendriver.h"
#include "xvfbserver.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <unistd.h>

namespace {

const char kAbortingCopy[] = "--start-a-display-and-abort";

// The copy: the X server, its display's name and its process (this program's one child)
// on the standard output, then an abort.
int startDisplayAndAbort()
{
    XvfbServer xvfb;
    QString error;
    if (!xvfb.start(QSize(320, 240), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    QFile children(QStringLiteral("/proc/self/task/%1/children").arg(::gettid()));
    children.open(QIODevice::ReadOnly);
    std::printf("%s %s\n", qPrintable(xvfb.displayName()),
                children.readAll().trimmed().constData());
    std::fflush(stdout);
    std::abort();
}

bool displayAnswers(const QString &display)
{
    ScreenDriver screen;
    QString error;
    return screen.open(display, &error);
}

} // namespace

class TestChildProcess : public QObject
{
    Q_OBJECT

private slots:
    void theDisplayEndsWithAnAbortedJourney()
    {
        QProcess copy;
        copy.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        copy.start(QCoreApplication::applicationFilePath(), { QLatin1String(kAbortingCopy) });
        QVERIFY(copy.waitForFinished(30000));
        QCOMPARE(copy.exitStatus(), QProcess::CrashExit);
        const QStringList told
            = QString::fromLatin1(copy.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
        QVERIFY2(told.size() == 2 && told.first().startsWith(QLatin1Char(':')),
                 "the copy named no display");
        const QString display = told.first();
        const pid_t server = pid_t(told.last().toLongLong());
        // The X server is told as its parent ends; it takes a moment to go.
        const bool gone = QTest::qWaitFor([&] { return !displayAnswers(display); }, 10000);
        if (!gone && server > 1)
            ::kill(server, SIGTERM); // a failing run leaves nothing behind
        QVERIFY2(gone, qPrintable(display + QStringLiteral(" outlived the aborted copy")));
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], kAbortingCopy) == 0)
        return startDisplayAndAbort();
    TestChildProcess test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_childprocess.moc"
