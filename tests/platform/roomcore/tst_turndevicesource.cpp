// The machine's devices read once per kind in a turn of the event loop: the questions asked
// together share one read, the first question after the loop has run reads again, and a
// thread without an event loop always reads.

#include "roomcore/turndevicesource.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>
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
        const QString name = QStringLiteral("read %1").arg(read);
        return { { name, QString::number(int(kind)) + name, {}, {} } };
    }
    mutable std::atomic<int> reads { 0 };
};

RtcDeviceSource::Kind kindNamed(const QString &name)
{
    if (name == QLatin1String("speaker"))
        return RtcDeviceSource::Speaker;
    if (name == QLatin1String("camera"))
        return RtcDeviceSource::Camera;
    return RtcDeviceSource::Microphone;
}

// Runs the steps: a kind's name asks for its devices, "loop" lets the event loop run.
QStringList run(const TurnDeviceSource &source, const QStringList &steps)
{
    QStringList answers;
    for (const QString &step : steps) {
        if (step == QLatin1String("loop")) {
            QCoreApplication::processEvents();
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
