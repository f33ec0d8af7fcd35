// The machine's devices read once per kind in a turn of the event loop: the questions asked
// together share one read, the first question after the loop has run reads again, and a
// thread without an event loop always reads.  A read ahead answers the questions of the
// turn that first asks, read on another thread.

#include "roomcore/turndevicesource.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

namespace {

// Answers each read with one device named after the read ("read 1", "read 2", ...), so an
// answer tells which read it came from.
class CountingSource : public RtcDeviceSource
{
public:
    QVector<RtcDeviceInfo> devices(Kind kind) const override
    {
        const int read = ++reads;
        {
            std::lock_guard<std::mutex> guard(mutex);
            threads.insert(std::this_thread::get_id());
        }
        const QString name = QStringLiteral("read %1").arg(read);
        return { { name, QString::number(int(kind)) + name, {}, {} } };
    }
    mutable std::atomic<int> reads { 0 };
    mutable std::mutex mutex;
    mutable std::set<std::thread::id> threads;
};

RtcDeviceSource::Kind kindNamed(const QString &name)
{
    if (name == QLatin1String("speaker"))
        return RtcDeviceSource::Speaker;
    if (name == QLatin1String("camera"))
        return RtcDeviceSource::Camera;
    return RtcDeviceSource::Microphone;
}

// Runs the steps: a kind's name asks for its devices, "loop" lets the event loop run,
// "ahead" reads ahead.
QStringList run(const TurnDeviceSource &source, const QStringList &steps)
{
    QStringList answers;
    for (const QString &step : steps) {
        if (step == QLatin1String("loop")) {
            QCoreApplication::processEvents();
            continue;
        }
        if (step == QLatin1String("ahead")) {
            source.readAhead();
            continue;
        }
        const QVector<RtcDeviceInfo> list = source.devices(kindNamed(step));
        answers << (list.isEmpty() ? QString() : list.first().name);
    }
    return answers;
}

} // namespace

class TstTurnDeviceSource : public QObject
{
    Q_OBJECT

private slots:
    void readsOncePerKindAndTurn_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<int>("reads");
        QTest::newRow("one question")
            << QStringList { "microphone" } << QStringList { "read 1" } << 1;
        QTest::newRow("the same kind twice in a turn") << QStringList { "microphone", "microphone" }
                                                       << QStringList { "read 1", "read 1" } << 1;
        QTest::newRow("each kind read apart")
            << QStringList { "microphone", "speaker", "camera", "speaker", "microphone" }
            << QStringList { "read 1", "read 2", "read 3", "read 2", "read 1" } << 3;
        QTest::newRow("read again after the event loop ran")
            << QStringList { "speaker", "loop", "speaker", "speaker" }
            << QStringList { "read 1", "read 2", "read 2" } << 2;
        QTest::newRow("every kind read again after the loop")
            << QStringList { "speaker", "camera", "loop", "camera", "speaker" }
            << QStringList { "read 1", "read 2", "read 3", "read 4" } << 4;
        // Read ahead in the order speaker, microphone, camera.
        QTest::newRow("every kind of the turn from the read ahead")
            << QStringList { "ahead", "camera", "microphone", "speaker", "camera" }
            << QStringList { "read 3", "read 2", "read 1", "read 3" } << 3;
        QTest::newRow("the read ahead counts for one turn")
            << QStringList { "ahead", "speaker", "loop", "speaker", "microphone" }
            << QStringList { "read 1", "read 4", "read 5" } << 5;
        QTest::newRow("reading ahead twice reads once")
            << QStringList { "ahead", "ahead", "microphone" } << QStringList { "read 2" } << 3;
        QTest::newRow("a read ahead after the turn's own read")
            << QStringList { "microphone", "ahead", "microphone", "loop", "microphone" }
            << QStringList { "read 1", "read 1", "read 3" } << 4;
    }

    void readsOncePerKindAndTurn()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, answers);
        QFETCH(int, reads);
        auto counting = std::make_shared<CountingSource>();
        const TurnDeviceSource source(counting);
        QCOMPARE(run(source, steps), answers);
        QCOMPARE(counting->reads.load(), reads);
    }

    // A worker without an event loop would never see a device come: it reads every time.
    void aThreadWithoutEventLoopAlwaysReads()
    {
        auto counting = std::make_shared<CountingSource>();
        const TurnDeviceSource source(counting);
        QStringList answers;
        std::thread worker([&] { answers = run(source, { "microphone", "microphone" }); });
        worker.join();
        QCOMPARE(answers, QStringList({ "read 1", "read 2" }));
    }

    // The list of one thread's turn is not another thread's answer (a QThread has an
    // event loop of its own).
    void eachThreadHasItsOwnTurn()
    {
        auto counting = std::make_shared<CountingSource>();
        const TurnDeviceSource source(counting);
        QCOMPARE(run(source, { "camera" }), QStringList { "read 1" });
        QStringList answers;
        std::unique_ptr<QThread> worker(QThread::create([&] {
            answers = run(source, { "camera", "camera" });
        }));
        worker->start();
        QVERIFY(worker->wait(10000));
        QCOMPARE(answers, QStringList({ "read 2", "read 2" }));
        // Nor is the worker's list this thread's answer.
        QVERIFY(run(source, { "camera" }) != QStringList { "read 2" });
    }

    // The read ahead does not read on the thread that asks, nor does that thread read while
    // the read ahead answers.
    void theReadAheadIsReadOffTheAskingThread()
    {
        auto counting = std::make_shared<CountingSource>();
        const TurnDeviceSource source(counting);
        QCOMPARE(run(source, { "ahead", "speaker", "microphone", "camera" }),
                 QStringList({ "read 1", "read 2", "read 3" }));
        std::lock_guard<std::mutex> guard(counting->mutex);
        QCOMPARE(counting->threads.size(), size_t(1));
        QVERIFY(*counting->threads.begin() != std::this_thread::get_id());
    }

    // A thread without an event loop takes the read ahead once, then reads every time.
    void aThreadWithoutEventLoopTakesTheReadAheadOnce()
    {
        auto counting = std::make_shared<CountingSource>();
        const TurnDeviceSource source(counting);
        QStringList answers;
        std::thread worker([&] {
            answers = run(source, { "ahead", "microphone", "speaker", "microphone" });
        });
        worker.join();
        QCOMPARE(answers, QStringList({ "read 2", "read 4", "read 5" }));
    }

    // A source that goes while it reads ahead waits for that reading.
    void aSourceGoneWhileReadingAhead()
    {
        auto counting = std::make_shared<CountingSource>();
        {
            const TurnDeviceSource source(counting);
            source.readAhead();
        }
        QCOMPARE(counting->reads.load(), 3);
    }

    // The source may go while its forgetting is still queued.
    void aSourceGoneBeforeTheLoopRuns()
    {
        auto counting = std::make_shared<CountingSource>();
        {
            const TurnDeviceSource source(counting);
            QCOMPARE(run(source, { "speaker" }), QStringList { "read 1" });
        }
        QCoreApplication::processEvents();
        QCOMPARE(counting->reads.load(), 1);
    }
};

QTEST_GUILESS_MAIN(TstTurnDeviceSource)
#include "tst_turndevicesource.moc"
