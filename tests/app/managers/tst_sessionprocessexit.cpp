// The session ends the program through its event loop with the session's code, also when
// the session ends before main enters the loop: the room may answer, and a replay's window
// run its own loop and close, while start-up still handles events.

#include "app/managers/sessionprocess.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

namespace {

// Ends a loop that nothing else would end, so that a lost exit fails instead of hanging.
constexpr int kGuardMs = 10000;
constexpr int kGuardCode = -1;

enum class When { InTheLoop, BeforeTheLoop, InAWindowLoopBefore };

} // namespace

Q_DECLARE_METATYPE(When)

class TstSessionProcessExit : public QObject
{
    Q_OBJECT
private slots:
    void endsTheEventLoopWithTheCode_data()
    {
        QTest::addColumn<When>("when");
        QTest::addColumn<int>("code");
        QTest::newRow("asked while the loop runs") << When::InTheLoop << 3;
        QTest::newRow("asked before the loop runs") << When::BeforeTheLoop << 7;
        QTest::newRow("code 0 before the loop runs") << When::BeforeTheLoop << 0;
        QTest::newRow("asked in a window's loop before the main loop")
            << When::InAWindowLoopBefore << 5;
    }

    void endsTheEventLoopWithTheCode()
    {
        QFETCH(When, when);
        QFETCH(int, code);
        SessionProcess process;
        if (when == When::BeforeTheLoop) {
            process.exit(code);
        } else {
            QTimer::singleShot(0, this, [&process, code] { process.exit(code); });
        }
        if (when == When::InAWindowLoopBefore) {
            // A modal window's loop, which the exit ends too.
            QEventLoop window;
            QTimer guard;
            connect(&guard, &QTimer::timeout, &window, [&window] { window.exit(kGuardCode); });
            guard.start(kGuardMs);
            QCOMPARE(window.exec(), code);
        }
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, this, [] { QCoreApplication::exit(kGuardCode); });
        guard.start(kGuardMs);
        QCOMPARE(QCoreApplication::exec(), code);
    }
};

QTEST_GUILESS_MAIN(TstSessionProcessExit)
#include "tst_sessionprocessexit.moc"
