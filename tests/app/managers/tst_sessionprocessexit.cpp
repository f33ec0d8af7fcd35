// The session ends the program through its event loop with the session's code, also when
// the session ends before main enters the loop: the room may answer, and a replay be run
// and closed, while start-up still handles events.

#include "app/managers/sessionprocess.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>

namespace {

// Ends a loop that nothing else would end, so that a lost exit fails instead of hanging.
constexpr int kGuardMs = 10000;
constexpr int kGuardCode = -1;

} // namespace

class TstSessionProcessExit : public QObject
{
    Q_OBJECT
private slots:
    void endsTheEventLoopWithTheCode_data()
    {
        QTest::addColumn<bool>("beforeTheLoop");
        QTest::addColumn<int>("code");
        QTest::newRow("asked while the loop runs") << false << 3;
        QTest::newRow("asked before the loop runs") << true << 7;
        QTest::newRow("code 0 before the loop runs") << true << 0;
    }

    void endsTheEventLoopWithTheCode()
    {
        QFETCH(bool, beforeTheLoop);
        QFETCH(int, code);
        SessionProcess process;
        if (beforeTheLoop)
            process.exit(code);
        else
            QTimer::singleShot(0, this, [&process, code] { process.exit(code); });
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, this, [] { QCoreApplication::exit(kGuardCode); });
        guard.start(kGuardMs);
        QCOMPARE(QCoreApplication::exec(), code);
    }
};

QTEST_GUILESS_MAIN(TstSessionProcessExit)
#include "tst_sessionprocessexit.moc"
