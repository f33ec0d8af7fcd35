/*
 * Checks the one shared worker thread behind GlobalMiscThread: tasks run in the order posted and
 * on a single thread other than the caller's, stopAllTask drops those still waiting, and an
 * exception in one task leaves the next to run. Tasks capture locals of the test by reference, so
 * each test waits for the worker before it reads them or returns.
 */
#include "roomcore/globalmiscthread.h"
#include "roomcore/workerwait.h"

#include <QMutex>
#include <QSemaphore>
#include <QTest>
#include <QThread>

class TstGlobalMiscThread : public QObject
{
    Q_OBJECT
private slots:
    void tasksRunOffTheMainThreadInOrder()
    {
        QMutex mutex;
        QVector<int> order;
        QSet<QThread *> threads;
        for (int i = 0; i < 20; ++i) {
            GlobalMiscThread::instance()->postTask([&, i]() {
                QMutexLocker lock(&mutex);
                order.append(i);
                threads.insert(QThread::currentThread());
            });
        }
        QVERIFY(waitForWorker());
        QVector<int> expected;
        for (int i = 0; i < 20; ++i)
            expected.append(i);
        QCOMPARE(order, expected);
        QCOMPARE(threads.size(), 1);
        QVERIFY(!threads.contains(QThread::currentThread()));
    }

    // The first task holds the worker until release, so the second is surely still queued when
    // stopAllTask is called. The sums 1, 10 and 100 tell which tasks ran: 1 after the stop, then
    // 101, with the dropped 10 missing.
    void stopAllTaskDropsWhatHasNotStarted()
    {
        QSemaphore started;
        QSemaphore release;
        QAtomicInt ran = 0;
        GlobalMiscThread *worker = GlobalMiscThread::instance();
        worker->postTask([&]() {
            started.release();
            release.acquire();
            ran.fetchAndAddOrdered(1);
        });
        worker->postTask([&]() { ran.fetchAndAddOrdered(10); });
        started.acquire();
        // stopAllTask blocks this thread, so another one must let the running task go; the short
        // sleep gives the stop time to begin first.
        QThread *releaser = QThread::create([&]() {
            QThread::msleep(20);
            release.release();
        });
        releaser->start();
        worker->stopAllTask(); // waits for the running task
        QCOMPARE(int(ran), 1);
        releaser->wait();
        delete releaser;

        worker->postTask([&]() { ran.fetchAndAddOrdered(100); }); // still usable
        QVERIFY(waitForWorker());
        QCOMPARE(int(ran), 101);
    }

    void aThrowingTaskDoesNotStopTheWorker()
    {
        bool ran = false;
        GlobalMiscThread::instance()->postTask([]() { throw 1; });
        GlobalMiscThread::instance()->postTask([&]() { ran = true; });
        QVERIFY(waitForWorker());
        QVERIFY(ran);
    }
};

QTEST_GUILESS_MAIN(TstGlobalMiscThread)
#include "tst_globalmiscthread.moc"
