/*
 * Posts calls to a ThreadInbox and lets the test thread's event loop run them, checking their
 * order, thread, batching and what a call may do to the inbox that runs it. The posted lambdas
 * change plain locals without a lock, which holds only because they run on the thread that later
 * reads them. Posting runs nothing by itself: the calls wait until a QTRY_ macro or processEvents
 * turns the loop.
 */
#include "roomcore/threadinbox.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <memory>
#include <thread>
#include <vector>

class TestThreadInbox : public QObject
{
    Q_OBJECT
private slots:
    void callsFromAnotherThreadRunHereInOrder();
    void otherWorkRunsBetweenBatches();
    void callEndingTheInboxDropsTheRest();
    void callRunningALoopOfItsOwnLetsTheNextOnesRun();
};

void TestThreadInbox::callsFromAnotherThreadRunHereInOrder()
{
    ThreadInbox inbox;
    // Three full batches and 7 more, so the order has to hold across batch borders and in a last
    // batch that is not full.
    const int count = 3 * ThreadInbox::kBatch + 7;
    std::vector<int> ran;
    bool allHere = true;
    const std::thread::id here = std::this_thread::get_id();
    std::thread network([&] {
        for (int i = 0; i < count; ++i)
            inbox.post([&ran, &allHere, here, i] {
                allHere = allHere && std::this_thread::get_id() == here;
                ran.push_back(i);
            });
    });
    network.join();
    QTRY_COMPARE(int(ran.size()), count);
    QVERIFY(allHere);
    for (int i = 0; i < count; ++i)
        QCOMPARE(ran[size_t(i)], i);
    QCOMPARE(inbox.waiting(), size_t(0));
}

void TestThreadInbox::otherWorkRunsBetweenBatches()
{
    // A flood queued before the program's own work does not hold it until the flood's end.
    ThreadInbox inbox;
    const int count = 4 * ThreadInbox::kBatch;
    int ran = 0;
    for (int i = 0; i < count; ++i)
        inbox.post([&ran] { ++ran; });
    int ranBeforeOwnWork = -1;
    QMetaObject::invokeMethod(
        this, [&] { ranBeforeOwnWork = ran; }, Qt::QueuedConnection);
    QTRY_COMPARE(ran, count);
    QVERIFY(ranBeforeOwnWork >= 0);
    // Four batches are queued first, so an inbox that emptied itself in one go would give 4 *
    // kBatch here; the bound leaves room for two.
    QVERIFY2(ranBeforeOwnWork <= 2 * ThreadInbox::kBatch,
             qPrintable(QStringLiteral("%1 calls ran first").arg(ranBeforeOwnWork)));
}

void TestThreadInbox::callEndingTheInboxDropsTheRest()
{
    auto owner = std::make_unique<QObject>();
    auto *inbox = new ThreadInbox(owner.get());
    int ran = 0;
    inbox->post([&ran] { ++ran; });
    // Resetting the owner deletes the inbox, its child, while the inbox is still inside this call.
    // The third call must go with it, so the count stops at 2.
    inbox->post([&ran, &owner] {
        ++ran;
        owner.reset();
    });
    inbox->post([&ran] { ++ran; });
    QTRY_VERIFY(!owner);
    QCoreApplication::processEvents();
    QCOMPARE(ran, 2);
}

void TestThreadInbox::callRunningALoopOfItsOwnLetsTheNextOnesRun()
{
    // A frame's handler that waits in a loop of its own (a dialog) for a later frame.
    ThreadInbox inbox;
    bool later = false;
    bool heardWhileWaiting = false;
    inbox.post([&] {
        QEventLoop loop;
        // Ends the wait after five seconds if the next call never comes; heardWhileWaiting then
        // stays false and the test fails instead of hanging.
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (later)
                loop.quit();
        });
        poll.start(1);
        loop.exec();
        heardWhileWaiting = later;
    });
    inbox.post([&later] { later = true; });
    QTRY_VERIFY(later);
    QTRY_VERIFY(heardWhileWaiting);
}

QTEST_GUILESS_MAIN(TestThreadInbox)
#include "tst_threadinbox.moc"
