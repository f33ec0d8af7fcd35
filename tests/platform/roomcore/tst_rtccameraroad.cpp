// The own camera's road: every frame goes through the stages in the RTC SDK's order on
// the road's own thread and comes back to its processor; a road without stages passes the
// frame; frames that come while the road is busy take the waiting one's place and are
// counted; the background keeps the person where the faces are.
#include "roomcore/mattingwrapper.h"
#include "roomcore/rtccameraroad.h"
#include "roomcore/rtccamerastages.h"
#include "roomcore/rtcvideoprocessor.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {

// Stages that note what ran, in which order and on which thread, and mark the frame: the
// effects paint the top-left pixel, denoise the top-right one.
class NotedStages : public RtcCameraStages
{
public:
    struct Notes
    {
        std::mutex mutex;
        QStringList calls;
        Qt::HANDLE thread = nullptr;
        QString templateFolder;
        QVector<QRectF> faces;
        bool detects = true;
        // Whether a template, once set, draws on faces.
        bool templateOnFaces = true;
        // While set, denoise waits for it to clear.
        bool held = false;
        std::condition_variable release;
    };

    explicit NotedStages(std::shared_ptr<Notes> notes)
        : m_notes(std::move(notes))
    { }
    bool setEffectTemplate(const QString &folder, QString *) override
    {
        note(QStringLiteral("template"));
        std::lock_guard<std::mutex> guard(m_notes->mutex);
        m_notes->templateFolder = folder;
        return true;
    }
    bool detectFaces(const QImage &, QVector<QRectF> *faces) override
    {
        note(QStringLiteral("detect"));
        std::lock_guard<std::mutex> guard(m_notes->mutex);
        *faces = m_notes->faces;
        return m_notes->detects;
    }
    bool effectsNeedFaces() const override
    {
        std::lock_guard<std::mutex> guard(m_notes->mutex);
        return !m_notes->templateFolder.isEmpty() && m_notes->templateOnFaces;
    }
    QImage applyEffects(const QImage &frame) override
    {
        note(QStringLiteral("effects"));
        QImage out = frame.copy();
        out.setPixel(0, 0, qRgb(255, 0, 0));
        return out;
    }
    QImage denoise(const QImage &frame) override
    {
        note(QStringLiteral("denoise"));
        {
            std::unique_lock<std::mutex> lock(m_notes->mutex);
            m_notes->release.wait(lock, [this] { return !m_notes->held; });
        }
        QImage out = frame.copy();
        out.setPixel(out.width() - 1, 0, qRgb(0, 0, 255));
        return out;
    }

private:
    void note(const QString &call)
    {
        std::lock_guard<std::mutex> guard(m_notes->mutex);
        m_notes->calls << call;
        m_notes->thread = QThread::currentThreadId();
    }
    std::shared_ptr<Notes> m_notes;
};

QImage plain(QRgb colour, int number = 0)
{
    QImage frame(64, 36, QImage::Format_RGB32);
    frame.fill(colour);
    // The frame's number in the bottom-left pixel.
    frame.setPixel(0, frame.height() - 1, qRgb(number, number, number));
    return frame;
}

bool called(NotedStages::Notes &notes, const QString &call)
{
    std::lock_guard<std::mutex> guard(notes.mutex);
    return notes.calls.contains(call);
}

QImage shownBy(RtcVideoProcessor &processor)
{
    RtcVideoProcessor::AutoLockBuffer buffer = processor.getAutoLockBuffer();
    return buffer.image ? buffer.image->copy() : QImage();
}

} // namespace

class TstRtcCameraRoad : public QObject
{
    Q_OBJECT
private slots:
    void stagesRunInOrderOnTheRoadsThread()
    {
        auto notes = std::make_shared<NotedStages::Notes>();
        RtcCameraRoad road([notes] { return std::make_unique<NotedStages>(notes); });
        auto processor = std::make_shared<RtcVideoProcessor>();
        road.setTarget(processor);
        road.setEffectTemplate(QStringLiteral("/templates/gentle"));

        processor->deliverFrame(plain(qRgb(0, 200, 0)));
        QTRY_VERIFY(!shownBy(*processor).isNull());
        const QImage shown = shownBy(*processor);
        QCOMPARE(shown.pixel(0, 0), qRgb(255, 0, 0));
        QCOMPARE(shown.pixel(shown.width() - 1, 0), qRgb(0, 0, 255));
        QCOMPARE(shown.pixel(10, 10), qRgb(0, 200, 0));
        std::lock_guard<std::mutex> guard(notes->mutex);
        QCOMPARE(notes->calls, QStringList({ "template", "detect", "effects", "denoise" }));
        QCOMPARE(notes->templateFolder, QStringLiteral("/templates/gentle"));
        QVERIFY(notes->thread != QThread::currentThreadId());
    }

    // Without a template that draws on faces or a background nobody needs the faces:
    // detection is not run.
    void noFacesAskedWithoutTemplateOrBackground_data()
    {
        QTest::addColumn<QString>("templateFolder");
        QTest::newRow("no template") << QString();
        QTest::newRow("a template not on faces") << QStringLiteral("/templates/gentle");
    }
    void noFacesAskedWithoutTemplateOrBackground()
    {
        QFETCH(QString, templateFolder);
        auto notes = std::make_shared<NotedStages::Notes>();
        notes->templateOnFaces = false;
        RtcCameraRoad road([notes] { return std::make_unique<NotedStages>(notes); });
        auto processor = std::make_shared<RtcVideoProcessor>();
        road.setTarget(processor);
        road.setEffectTemplate(templateFolder);
        processor->deliverFrame(plain(qRgb(0, 200, 0)));
        QTRY_COMPARE(road.processedFrames(), quint64(1));
        std::lock_guard<std::mutex> guard(notes->mutex);
        QStringList expected { "effects", "denoise" };
        if (!templateFolder.isEmpty())
            expected.prepend(QStringLiteral("template"));
        QCOMPARE(notes->calls, expected);
    }

    void withoutStagesTheFramePasses()
    {
        RtcCameraRoad road([] { return std::unique_ptr<RtcCameraStages>(); });
        auto processor = std::make_shared<RtcVideoProcessor>();
        road.setTarget(processor);
        const QImage frame = plain(qRgb(10, 20, 30));
        processor->deliverFrame(frame);
        QTRY_VERIFY(!shownBy(*processor).isNull());
        QCOMPARE(shownBy(*processor), frame);
    }

    // A busy road keeps one frame waiting: the newer frames take its place, each one it
    // replaces is counted, and the newest is what comes out.
    void aBusyRoadDropsAtItsEntry()
    {
        auto notes = std::make_shared<NotedStages::Notes>();
        notes->held = true;
        RtcCameraRoad road([notes] { return std::make_unique<NotedStages>(notes); });
        auto processor = std::make_shared<RtcVideoProcessor>();
        road.setTarget(processor);
        processor->deliverFrame(plain(qRgb(0, 0, 0), 1));
        QTRY_VERIFY(called(*notes, QStringLiteral("denoise")));
        for (int i = 2; i <= 10; ++i)
            processor->deliverFrame(plain(qRgb(0, 0, 0), i));
        QCOMPARE(road.droppedFrames(), quint64(8));
        {
            std::lock_guard<std::mutex> guard(notes->mutex);
            notes->held = false;
        }
        notes->release.notify_all();
        QTRY_COMPARE(road.processedFrames(), quint64(2));
        const QImage shown = shownBy(*processor);
        QCOMPARE(qRed(shown.pixel(0, shown.height() - 1)), 10);
        QTest::qWait(50);
        QCOMPARE(road.processedFrames(), quint64(2));
    }

    // A road told to wait makes nothing (no thread, no plug-ins) for the frames that come;
    // once started, the newest of them goes through first, and the ones it replaced while
    // waiting are not counted as dropped.
    void aWaitingRoadMakesNothingUntilStarted()
    {
        auto notes = std::make_shared<NotedStages::Notes>();
        std::atomic<int> made { 0 };
        RtcCameraRoad road([notes, &made] {
            ++made;
            return std::make_unique<NotedStages>(notes);
        });
        road.waitToStart();
        QVERIFY(road.isWaitingToStart());
        auto processor = std::make_shared<RtcVideoProcessor>();
        road.setTarget(processor);
        for (int i = 1; i <= 3; ++i)
            processor->deliverFrame(plain(qRgb(0, 0, 0), i));
        // The road's thread is only ever made by a delivery or the start: nothing can have
        // run yet.
        QCOMPARE(made.load(), 0);
        QCOMPARE(road.processedFrames(), quint64(0));
        QVERIFY(shownBy(*processor).isNull());

        road.start();
        QVERIFY(!road.isWaitingToStart());
        QTRY_COMPARE(road.processedFrames(), quint64(1));
        QCOMPARE(made.load(), 1);
        const QImage shown = shownBy(*processor);
        QCOMPARE(qRed(shown.pixel(0, shown.height() - 1)), 3);
        QCOMPARE(road.droppedFrames(), quint64(0));
    }

    // Started before any frame came, the road starts with its first frame, as one that
    // never waited; a start it was not waiting for changes nothing, and a road that ends
    // while it waits ends without having made anything.
    void startingAndEndingAWaitingRoad_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("processed");
        QTest::addColumn<int>("made");
        QTest::newRow("started before the first frame")
            << QStringList { "wait", "start", "frame" } << 1 << 1;
        QTest::newRow("a start it was not waiting for")
            << QStringList { "start", "frame", "start" } << 1 << 1;
        QTest::newRow("started twice")
            << QStringList { "wait", "frame", "start", "start" } << 1 << 1;
        QTest::newRow("ended while waiting")
            << QStringList { "wait", "frame", "end", "start", "frame" } << 0 << 0;
    }
    void startingAndEndingAWaitingRoad()
    {
        QFETCH(QStringList, steps);
        QFETCH(int, processed);
        QFETCH(int, made);
        auto notes = std::make_shared<NotedStages::Notes>();
        std::atomic<int> makes { 0 };
        RtcCameraRoad road([notes, &makes] {
            ++makes;
            return std::make_unique<NotedStages>(notes);
        });
        auto processor = std::make_shared<RtcVideoProcessor>();
        road.setTarget(processor);
        for (const QString &step : steps) {
            if (step == QLatin1String("wait"))
                road.waitToStart();
            else if (step == QLatin1String("start"))
                road.start();
            else if (step == QLatin1String("end"))
                road.shutDown();
            else
                processor->deliverFrame(plain(qRgb(0, 0, 0), 1));
        }
        if (processed > 0)
            QTRY_COMPARE(road.processedFrames(), quint64(processed));
        road.shutDown();
        QCOMPARE(road.processedFrames(), quint64(processed));
        QCOMPARE(makes.load(), made);
    }

    // The background: around the faces found, the picture; on the face, the camera.  With
    // no face found the person is taken to have gone; where nothing can find faces, the
    // person is taken to sit in the middle.
    void backgroundFollowsTheFaces_data()
    {
        QTest::addColumn<bool>("detects");
        QTest::addColumn<QVector<QRectF>>("faces");
        QTest::addColumn<QPointF>("camera");
        QTest::addColumn<QPointF>("picture");
        const QRectF left(0.1, 0.2, 0.15, 0.3);
        QTest::newRow("face on the left")
            << true << QVector<QRectF> { left } << QPointF(0.17, 0.35) << QPointF(0.5, 0.3);
        QTest::newRow("no face") << true << QVector<QRectF>() << QPointF(-1, -1)
                                 << QPointF(0.5, 0.5);
        QTest::newRow("no detection")
            << false << QVector<QRectF>() << QPointF(0.5, 0.6) << QPointF(0.05, 0.1);
    }
    void backgroundFollowsTheFaces()
    {
        QFETCH(bool, detects);
        QFETCH(QVector<QRectF>, faces);
        QFETCH(QPointF, camera);
        QFETCH(QPointF, picture);
        auto notes = std::make_shared<NotedStages::Notes>();
        notes->detects = detects;
        notes->faces = faces;
        RtcCameraRoad road([notes] { return std::make_unique<NotedStages>(notes); });
        auto processor = std::make_shared<RtcVideoProcessor>();
        road.setTarget(processor);
        QImage green(8, 8, QImage::Format_RGB32);
        green.fill(qRgb(0, 255, 0));
        road.setBackground(MattingWrapper::Picture, green);
        processor->deliverFrame(plain(qRgb(200, 200, 200)));
        QTRY_VERIFY(!shownBy(*processor).isNull());
        const QImage shown = shownBy(*processor);
        const auto at = [&shown](const QPointF &share) {
            return shown.pixel(int(share.x() * shown.width()), int(share.y() * shown.height()));
        };
        if (camera.x() >= 0)
            QCOMPARE(at(camera), qRgb(200, 200, 200));
        QCOMPARE(at(picture), qRgb(0, 255, 0));
    }

    // Another processor takes the road from the one before, which takes its frames as they
    // come again.
    void theRoadFollowsTheNewTarget()
    {
        RtcCameraRoad road([] { return std::unique_ptr<RtcCameraStages>(); });
        auto first = std::make_shared<RtcVideoProcessor>();
        auto second = std::make_shared<RtcVideoProcessor>();
        road.setTarget(first);
        road.setTarget(second);
        first->deliverFrame(plain(qRgb(1, 2, 3)));
        QCOMPARE(shownBy(*first).pixel(5, 5), qRgb(1, 2, 3)); // taken at once
        second->deliverFrame(plain(qRgb(4, 5, 6)));
        QTRY_VERIFY(!shownBy(*second).isNull());
        QCOMPARE(road.processedFrames(), quint64(1));
    }
};

QTEST_GUILESS_MAIN(TstRtcCameraRoad)
#include "tst_rtccameraroad.moc"
