// The road of the pictures received: a picture goes through the stage its work names on the
// road's own thread and comes to its processor; a road without stages passes the picture;
// pictures of one processor that come while the road is busy take the waiting one's place
// and are counted, while another processor's picture waits its turn; the connection sends
// only the pictures that need a plug-in this way.
#include "roomcore/rtcpictureroad.h"
#include "roomcore/rtcpicturestages.h"
#include "roomcore/rtcvideoprocessor.h"

#include <QImage>
#include <QTest>
#include <QThread>

#include <condition_variable>
#include <mutex>

namespace {

// Stages that note what ran and on which thread: upscale scales to the size asked and
// paints the top-left pixel red, enhanceShare paints it blue.
class NotedStages : public RtcPictureStages
{
public:
    struct Notes
    {
        std::mutex mutex;
        QStringList calls;
        Qt::HANDLE thread = nullptr;
        // While set, each stage waits for it to clear.
        bool held = false;
        std::condition_variable release;
    };

    explicit NotedStages(std::shared_ptr<Notes> notes)
        : m_notes(std::move(notes))
    { }
    QImage upscale(const QImage &frame, const QSize &target) override
    {
        note(QStringLiteral("upscale %1x%2").arg(target.width()).arg(target.height()));
        QImage out = frame.scaled(target);
        out.setPixel(0, 0, qRgb(255, 0, 0));
        return out;
    }
    QImage enhanceShare(const QImage &frame) override
    {
        note(QStringLiteral("share"));
        QImage out = frame.copy();
        out.setPixel(0, 0, qRgb(0, 0, 255));
        return out;
    }

private:
    void note(const QString &call)
    {
        std::unique_lock<std::mutex> lock(m_notes->mutex);
        m_notes->calls << call;
        m_notes->thread = QThread::currentThreadId();
        m_notes->release.wait(lock, [this] { return !m_notes->held; });
    }
    std::shared_ptr<Notes> m_notes;
};

QImage plain(int number, QSize size = QSize(32, 18))
{
    QImage frame(size, QImage::Format_RGB32);
    frame.fill(qRgb(0, 200, 0));
    // The picture's number in the bottom-left pixel.
    frame.setPixel(0, frame.height() - 1, qRgb(number, number, number));
    return frame;
}

QImage shownBy(RtcVideoProcessor &processor)
{
    RtcVideoProcessor::AutoLockBuffer buffer = processor.getAutoLockBuffer();
    return buffer.image ? buffer.image->copy() : QImage();
}

int numberOf(const QImage &frame)
{
    return qRed(frame.pixel(0, frame.height() - 1));
}

void setHeld(NotedStages::Notes &notes, bool held)
{
    {
        std::lock_guard<std::mutex> guard(notes.mutex);
        notes.held = held;
    }
    notes.release.notify_all();
}

int callCount(NotedStages::Notes &notes)
{
    std::lock_guard<std::mutex> guard(notes.mutex);
    return notes.calls.size();
}

} // namespace

class TstRtcPictureRoad : public QObject
{
    Q_OBJECT
private slots:
    void eachWorkRunsItsStageOnTheRoadsThread_data()
    {
        QTest::addColumn<int>("work");
        QTest::addColumn<QString>("call");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRgb>("mark");
        QTest::newRow("upscale") << int(RtcPictureRoad::Work::Upscale)
                                 << QStringLiteral("upscale 128x72") << QSize(128, 72)
                                 << qRgb(255, 0, 0);
        QTest::newRow("share") << int(RtcPictureRoad::Work::EnhanceShare) << QStringLiteral("share")
                               << QSize(32, 18) << qRgb(0, 0, 255);
    }
    void eachWorkRunsItsStageOnTheRoadsThread()
    {
        QFETCH(int, work);
        QFETCH(QString, call);
        QFETCH(QSize, size);
        QFETCH(QRgb, mark);
        auto notes = std::make_shared<NotedStages::Notes>();
        RtcPictureRoad road([notes] { return std::make_unique<NotedStages>(notes); });
        auto processor = std::make_shared<RtcVideoProcessor>();
        road.push(processor, plain(1), RtcPictureRoad::Work(work), QSize(128, 72));
        QTRY_VERIFY(!shownBy(*processor).isNull());
        const QImage shown = shownBy(*processor);
        QCOMPARE(shown.size(), size);
        QCOMPARE(shown.pixel(0, 0), mark);
        QCOMPARE(processor->frameCount(), quint64(1));
        std::lock_guard<std::mutex> guard(notes->mutex);
        QCOMPARE(notes->calls, QStringList { call });
        QVERIFY(notes->thread != QThread::currentThreadId());
    }

    void withoutStagesThePicturePasses()
    {
        RtcPictureRoad road([] { return std::unique_ptr<RtcPictureStages>(); });
        auto processor = std::make_shared<RtcVideoProcessor>();
        const QImage frame = plain(3);
        road.push(processor, frame, RtcPictureRoad::Work::Upscale, QSize(128, 72));
        QTRY_COMPARE(road.processedFrames(), quint64(1));
        QCOMPARE(shownBy(*processor), frame);
    }

    // A busy road keeps one picture per processor: the newer ones of the same processor take
    // its place and are counted; another processor's picture is not dropped for them.
    void aBusyRoadDropsPerProcessor()
    {
        auto notes = std::make_shared<NotedStages::Notes>();
        notes->held = true;
        RtcPictureRoad road([notes] { return std::make_unique<NotedStages>(notes); });
        auto first = std::make_shared<RtcVideoProcessor>();
        auto second = std::make_shared<RtcVideoProcessor>();
        road.push(first, plain(1), RtcPictureRoad::Work::EnhanceShare);
        QTRY_COMPARE(callCount(*notes), 1);
        for (int i = 2; i <= 10; ++i)
            road.push(first, plain(i), RtcPictureRoad::Work::EnhanceShare);
        road.push(second, plain(50), RtcPictureRoad::Work::EnhanceShare);
        QCOMPARE(road.droppedFrames(), quint64(8));
        setHeld(*notes, false);
        QTRY_COMPARE(road.processedFrames(), quint64(3));
        QCOMPARE(numberOf(shownBy(*first)), 10);
        QCOMPARE(numberOf(shownBy(*second)), 50);
        QCOMPARE(first->frameCount(), quint64(2));
    }

    // A picture that went to its processor straight overtakes the one of it still waiting:
    // the waiting one never comes after it.
    void aWaitingPictureIsForgottenWhenANewerWentStraight()
    {
        auto notes = std::make_shared<NotedStages::Notes>();
        notes->held = true;
        RtcPictureRoad road([notes] { return std::make_unique<NotedStages>(notes); });
        auto busy = std::make_shared<RtcVideoProcessor>();
        auto member = std::make_shared<RtcVideoProcessor>();
        road.push(busy, plain(1), RtcPictureRoad::Work::EnhanceShare);
        QTRY_COMPARE(callCount(*notes), 1);
        road.push(member, plain(2), RtcPictureRoad::Work::Upscale, QSize(64, 36));
        road.forget(member);
        member->deliverFrame(plain(3));
        setHeld(*notes, false);
        QTRY_COMPARE(road.processedFrames(), quint64(1));
        QTest::qWait(50);
        QCOMPARE(road.processedFrames(), quint64(1));
        QCOMPARE(numberOf(shownBy(*member)), 3);
    }

    // A processor gone while its picture is on the road gets nothing, and the road goes on.
    void aProcessorGoneMeanwhileIsSkipped()
    {
        auto notes = std::make_shared<NotedStages::Notes>();
        notes->held = true;
        RtcPictureRoad road([notes] { return std::make_unique<NotedStages>(notes); });
        auto gone = std::make_shared<RtcVideoProcessor>();
        road.push(gone, plain(1), RtcPictureRoad::Work::EnhanceShare);
        QTRY_COMPARE(callCount(*notes), 1);
        gone.reset();
        setHeld(*notes, false);
        QTRY_COMPARE(road.processedFrames(), quint64(1));
        auto kept = std::make_shared<RtcVideoProcessor>();
        road.push(kept, plain(2), RtcPictureRoad::Work::EnhanceShare);
        QTRY_COMPARE(numberOf(shownBy(*kept)), 2);
    }

    // New stages take over from the next picture; after the road is shut down pictures are
    // not taken.
    void stagesChangeAndTheRoadEnds()
    {
        RtcPictureRoad road([] { return std::unique_ptr<RtcPictureStages>(); });
        auto processor = std::make_shared<RtcVideoProcessor>();
        road.push(processor, plain(1), RtcPictureRoad::Work::EnhanceShare);
        QTRY_COMPARE(road.processedFrames(), quint64(1));
        auto notes = std::make_shared<NotedStages::Notes>();
        road.setStagesMaker([notes] { return std::make_unique<NotedStages>(notes); });
        road.push(processor, plain(2), RtcPictureRoad::Work::EnhanceShare);
        QTRY_COMPARE(road.processedFrames(), quint64(2));
        QCOMPARE(shownBy(*processor).pixel(0, 0), qRgb(0, 0, 255));
        road.shutDown();
        road.push(processor, plain(3), RtcPictureRoad::Work::EnhanceShare);
        QCOMPARE(road.processedFrames(), quint64(2));
        QCOMPARE(numberOf(shownBy(*processor)), 2);
    }
};

QTEST_GUILESS_MAIN(TstRtcPictureRoad)
#include "tst_rtcpictureroad.moc"
