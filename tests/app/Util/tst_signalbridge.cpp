/*
 * Checks that SignalBridge turns termination signals into a Qt signal and gives the process its
 * earlier handling back when it is destroyed. The tests raise real signals in their own process,
 * so a bridge or a handler must be in place before each raise. QSignalSpy::wait then runs the
 * event loop through which the request arrives.
 */
#include "app/Util/signalbridge.h"

#include <QSignalSpy>
#include <QTest>

#include <csignal>

class TestSignalBridge : public QObject
{
    Q_OBJECT
private slots:
    void terminationSignalsArriveOnTheMainThread_data();
    void terminationSignalsArriveOnTheMainThread();
    void earlierHandlingComesBackWithTheBridge();
};

void TestSignalBridge::terminationSignalsArriveOnTheMainThread_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

void TestSignalBridge::terminationSignalsArriveOnTheMainThread()
{
    QFETCH(int, signalNumber);
    SignalBridge bridge;
    QSignalSpy requests(&bridge, &SignalBridge::sigTerminationRequested);
    // Without the bridge the default action would end this test program here.
    QCOMPARE(::raise(signalNumber), 0);
    QVERIFY(requests.wait(2000));
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().first().toInt(), signalNumber);
}

namespace {
// The type that a signal handler may write to and ordinary code may read.
volatile sig_atomic_t s_seen = 0;
void remember(int signalNumber)
{
    s_seen = signalNumber;
}
} // namespace

void TestSignalBridge::earlierHandlingComesBackWithTheBridge()
{
    struct sigaction own
    {
    };
    own.sa_handler = &remember;
    sigemptyset(&own.sa_mask);
    struct sigaction before
    {
    };
    // Installed before the bridge, so that the bridge finds a handler it has to put back.
    QCOMPARE(sigaction(SIGHUP, &own, &before), 0);
    {
        SignalBridge bridge;
        QSignalSpy requests(&bridge, &SignalBridge::sigTerminationRequested);
        ::raise(SIGHUP);
        QVERIFY(requests.wait(2000));
        // Still 0: while the bridge stands it takes the place of the earlier handler and does not
        // call it as well.
        QCOMPARE(s_seen, sig_atomic_t(0));
    }
    ::raise(SIGHUP);
    // No wait is needed, as raise returns only after the handler has run.
    QCOMPARE(s_seen, sig_atomic_t(SIGHUP));
    sigaction(SIGHUP, &before, nullptr);

    // A second bridge while one is in place is refused: a signal reaches the first only,
    // and the refused one, once gone, leaves the first in place.
    SignalBridge first;
    QSignalSpy toFirst(&first, &SignalBridge::sigTerminationRequested);
    {
        SignalBridge second;
        QSignalSpy toSecond(&second, &SignalBridge::sigTerminationRequested);
        ::raise(SIGHUP);
        QVERIFY(toFirst.wait(2000));
        QCOMPARE(toSecond.size(), 0);
    }
    ::raise(SIGHUP);
    QVERIFY(toFirst.wait(2000));
    // One request from inside the block and one after it.
    QCOMPARE(toFirst.size(), 2);
}

QTEST_GUILESS_MAIN(TestSignalBridge)
#include "tst_signalbridge.moc"
