#include "managers/RecordManager/recordmanager.h"

#include "Forms/ScreenShare/desktopcapturerwin.h"
#include "Forms/ScreenShare/screenlayer.h"
#include "app/Controls/dpiutil.h"
#include "app/Util/windowsmanager.h"
#include "roomcore/classroommodel.h"
#include "roomcore/configmanager.h"
#include "roomcore/deliveredframes.h"
#include "roomcore/delivertask.h"
#include "roomcore/membermanager.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/rtcenginebase.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/rtceventlistener.h"
#include "roomcore/rtcvideoprocessor.h"
#include "roomcore/usermanager.h"
#include "roomcore/watermarker.h"
#include "support/recording/enginerecordcalls.h"
#include "support/recording/paddedframecapturer.h"
#include "support/recording/recordmanagertesting.h"
#include "support/recording/screenlayertesting.h"
#include "support/screenshare/shareoverlay.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QPalette>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <cstring>
#include <memory>

// The class recording on a real X server: the pictures reaching the delivery layer, their
// layout for each source, their rate, the camera tile and the delivery thread's end.
class TestRecordManager : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void composedLayout_data();
    void composedLayout();
    void deliveredFrameIsNotRewrittenLater();
    void framesArriveAtTheRecordingRate();
    void cameraFollowsTheTeachersOwnState();
    void watermarkOnlyOverTheLiveCamera();
    void startWhileSharingComposesTheSharedScreen();
    void missingPushedPageKeepsThePreviousPicture();
    void destroyedSourceWidgetIsNotGrabbed();
    void pointerOverTheBoardIsDrawn();
    void lastSharedPictureOutlivesTheShare();
    void paddedSharedPictureIsCopiedWhole();
    void framesAreHandedOverOnTheDeliveryThread();
    void startingCameraFollowsTheTeachersSeat_data();
    void startingCameraFollowsTheTeachersSeat();
    void engineSubStreamIsTheSharedScreen();
    void stopWithoutStartLeavesTheTimerStopped();
    void shutdownStopsAndJoinsTheDeliveryThread();
    void quittingTheApplicationJoinsTheDeliveryThread();

private:
    // Starts a share (of the primary screen) through the picker, as the teacher does.
    ScreenLayer *startShare();
    static QWidget *colourWidget(QWidget *parent, const QString &name, QColor colour,
                                 QRect geometry);
    // The first picture composed after this call.
    std::shared_ptr<const rtc::VideoFrame> nextFrame();
    static QRgb pixel(const rtc::VideoFrame &frame, QPoint at);

    std::unique_ptr<QWidget> m_classroom;
    QWidget *m_board = nullptr;
    std::unique_ptr<QWidget> m_shared;
    // Pictures composed so far (every one is delivered).
    quint64 m_composed = 0;
    // The frames delivered since the test began.
    DeliveredFrames m_delivered;
};

namespace {

const QColor kBoard(240, 140, 20);
const QColor kBoardTop(250, 0, 250);
const QColor kPushWeb(20, 160, 160);
const QColor kScreen(40, 200, 60);
const QColor kPlaceholder(QStringLiteral("#3D3470"));
const QString kTeacher = QStringLiteral("teacher-1");

bool near(QRgb a, QColor b)
{
    return qAbs(qRed(a) - b.red()) <= 3 && qAbs(qGreen(a) - b.green()) <= 3
        && qAbs(qBlue(a) - b.blue()) <= 3;
}

} // namespace

QWidget *TestRecordManager::colourWidget(QWidget *parent, const QString &name, QColor colour,
                                         QRect geometry)
{
    auto *widget = new QWidget(parent, parent ? Qt::Widget : Qt::X11BypassWindowManagerHint);
    widget->setObjectName(name);
    widget->setAutoFillBackground(true);
    QPalette palette;
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setGeometry(geometry);
    return widget;
}

QRgb TestRecordManager::pixel(const rtc::VideoFrame &frame, QPoint at)
{
    QRgb value = 0;
    std::memcpy(&value, frame.data.data() + (size_t(at.y()) * size_t(frame.width) + at.x()) * 4,
                sizeof value);
    return value;
}

std::shared_ptr<const rtc::VideoFrame> TestRecordManager::nextFrame()
{
    // Frames are delivered in the order they were composed: once the frame composed next
    // has arrived, the newest one holds what was composed after this call.
    const quint64 target = m_composed + 1;
    if (!QTest::qWaitFor(
            [this, target]() { return m_delivered.count(rtc::FenzChannelRecord) >= target; },
            20000))
        return nullptr;
    return DeliverTask::instance()->latestFrame(rtc::FenzChannelRecord);
}

void TestRecordManager::initTestCase()
{
    DpiUtil::init();
    RoomcoreTesting::resetRoom();
    UserManager::instance()->setUserId(kTeacher);
    QVERIFY(RtcEngineManager::instance()->initEngine(0));

    // The classroom: a 4:3 board (once its 30-pixel tab strip is left out) and a 16:9
    // pushed page.
    m_classroom.reset(
        colourWidget(nullptr, QStringLiteral("ClassRoomWidget"), Qt::gray, QRect(0, 0, 700, 950)));
    m_board
        = colourWidget(m_classroom.get(), QStringLiteral("board"), kBoard, QRect(0, 0, 640, 510));
    colourWidget(m_board, QStringLiteral("tabs"), kBoardTop, QRect(0, 0, 640, 30));
    colourWidget(m_classroom.get(), QStringLiteral("pushWebModule"), kPushWeb,
                 QRect(0, 520, 640, 390));
    m_classroom->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_classroom.get()));

    // A share of a window of one colour.
    WindowsManager::instance()->setScreenLayerFactory(
        []() -> IScreenLayer * { return new ScreenLayer(nullptr); });
    ScreenLayer *layer = startShare();
    QVERIFY(layer);
    QTRY_VERIFY(ShareOverlay::isSharing(layer));
    m_shared.reset(
        colourWidget(nullptr, QStringLiteral("shared"), kScreen, QRect(1000, 300, 320, 180)));
    m_shared->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_shared.get()));
    DesktopCapturerWin::instance()->selectTarget(false, m_shared->winId(), nullptr);
    QTRY_VERIFY(layer->captureFrame() != nullptr);

    QCOMPARE(m_delivered.count(rtc::FenzChannelRecord), quint64(0));
    connect(RecordManager::instance(), &RecordManager::sigDeliverFrame, this,
            [this]() { ++m_composed; });
    RecordManager::instance()->startLocalRecord();
    QCOMPARE(RecordManager::instance()->recordSource(), RecordManager::ScreenShare);
    QVERIFY(EngineRecordCalls::isOn());
}

ScreenLayer *TestRecordManager::startShare()
{
    QTimer presser;
    connect(&presser, &QTimer::timeout, this, [&presser] {
        QWidget *picker
            = WindowsManager::instance()->findWidget(QStringLiteral("ScreenSelectDialog"));
        if (picker && picker->isVisible()) {
            presser.stop();
            picker->findChild<QPushButton *>(QStringLiteral("btn_start_share"))->click();
        }
    });
    presser.start(20);
    WindowsManager::instance()->onShareScreen();
    auto *layer = dynamic_cast<ScreenLayer *>(WindowsManager::instance()->screenLayer());
    if (!layer || !QTest::qWaitFor([layer] { return ScreenLayerTesting::capturer(*layer); }, 20000))
        return nullptr;
    return layer;
}

void TestRecordManager::init()
{
    ConfigManager::instance()->getRoomInfo()->fullFrameScreenShare = false;
    if (!RecordManager::instance()->isRecording())
        RecordManager::instance()->startLocalRecord();
    RecordManager::instance()->setRecordSource(RecordManager::Board);
    emit MemberManager::instance()->cameraChanged(kTeacher, 0);
    QCursor::setPos(1900, 1000);
}

void TestRecordManager::cleanupTestCase()
{
    RecordManager::instance()->stopRecord();
    WindowsManager::instance()->onStopShareScreen();
}

void TestRecordManager::composedLayout_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<bool>("fullFrameShare");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QColor>("expected");
    const QColor background(31, 28, 46);
    const int board = RecordManager::Board;
    const int push = RecordManager::PushWeb;
    const int screen = RecordManager::ScreenShare;
    const int mirroring = RecordManager::Mirroring;
    QTest::newRow("board, top left") << board << false << QPoint(4, 4) << kBoard;
    QTest::newRow("board, bottom right") << board << false << QPoint(1436, 1076) << kBoard;
    QTest::newRow("board, tab strip left out") << board << false << QPoint(720, 20) << kBoard;
    QTest::newRow("board, column before the tile")
        << board << false << QPoint(1460, 50) << background;
    QTest::newRow("board, camera off") << board << false << QPoint(1490, 10) << kPlaceholder;
    QTest::newRow("pushed page, letterbox") << push << false << QPoint(700, 120) << background;
    QTest::newRow("pushed page, middle") << push << false << QPoint(700, 540) << kPushWeb;
    QTest::newRow("shared screen, middle") << screen << false << QPoint(700, 540) << kScreen;
    QTest::newRow("shared screen, letterbox") << screen << false << QPoint(700, 120) << background;
    QTest::newRow("shared screen, camera tile")
        << screen << false << QPoint(1490, 10) << kPlaceholder;
    QTest::newRow("full-frame share, where the tile was")
        << screen << true << QPoint(1600, 100) << kScreen;
    QTest::newRow("full-frame share, right edge") << screen << true << QPoint(1915, 540) << kScreen;
    QTest::newRow("mirroring, left of the board")
        << mirroring << false << QPoint(200, 540) << background;
    QTest::newRow("mirroring, no tile") << mirroring << false << QPoint(1600, 100) << kBoard;
}

void TestRecordManager::composedLayout()
{
    QFETCH(int, source);
    QFETCH(bool, fullFrameShare);
    QFETCH(QPoint, point);
    QFETCH(QColor, expected);
    ConfigManager::instance()->getRoomInfo()->fullFrameScreenShare = fullFrameShare;
    RecordManager::instance()->setRecordSource(RecordManager::RecordSource(source));
    const auto frame = nextFrame();
    QVERIFY(frame);
    QCOMPARE(frame->width, 1920);
    QCOMPARE(frame->height, 1080);
    const QRgb found = pixel(*frame, point);
    QVERIFY2(
        near(found, expected),
        qPrintable(QStringLiteral("%1 instead of %2").arg(QColor(found).name(), expected.name())));
    // The recording is opaque everywhere, whatever the source carried in its fourth byte
    // (the box filter's rounding takes a little off a scaled 255).
    QVERIFY2(qAlpha(found) >= 250, qPrintable(QString::number(qAlpha(found))));
}

void TestRecordManager::deliveredFrameIsNotRewrittenLater()
{
    const auto boardFrame = nextFrame();
    QVERIFY(boardFrame);
    QVERIFY(near(pixel(*boardFrame, QPoint(700, 540)), kBoard));
    const std::vector<uint8_t> before = boardFrame->data;

    RecordManager::instance()->setRecordSource(RecordManager::PushWeb);
    const auto pushFrame = nextFrame();
    QVERIFY(pushFrame);
    QVERIFY(near(pixel(*pushFrame, QPoint(700, 120)), QColor(31, 28, 46)));
    QVERIFY(pushFrame->data.data() != boardFrame->data.data());
    // The frame handed over earlier still holds its own picture.
    QVERIFY(boardFrame->data == before);
}

void TestRecordManager::framesArriveAtTheRecordingRate()
{
    QVERIFY(nextFrame());
    // The pictures are timed by a precise 83 ms timer (twelve a second).
    auto *timer = RecordManager::instance()->findChild<QTimer *>(QStringLiteral("compose_timer"));
    QVERIFY(timer);
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 83);
    QCOMPARE(timer->timerType(), Qt::PreciseTimer);

    const quint64 first = m_delivered.count(rtc::FenzChannelRecord);
    QElapsedTimer clock;
    clock.start();
    QTest::qWait(3000);
    const quint64 frames = m_delivered.count(rtc::FenzChannelRecord) - first;
    const qint64 elapsedMs = clock.elapsed();
    // Each tick delivers one picture and no more: never faster than the timer (a loaded
    // machine may make it slower, which says nothing about the timer).
    const double expected = double(elapsedMs) / 83;
    const QString found = QStringLiteral("%1 in %2 ms").arg(frames).arg(elapsedMs);
    QVERIFY2(frames >= 3, qPrintable(found));
    QVERIFY2(frames <= expected * 1.5, qPrintable(found));
    QVERIFY(RecordManagerTesting::deliveryThread()->isRunning());
}

void TestRecordManager::cameraFollowsTheTeachersOwnState()
{
    const QPoint tile(1490, 10);
    auto frame = nextFrame();
    QVERIFY(frame && near(pixel(*frame, tile), kPlaceholder));

    emit MemberManager::instance()->cameraChanged(kTeacher, 1);
    frame = nextFrame();
    QVERIFY(frame);
    // The engine's picture of the teacher's camera replaces the placeholder.
    int placeholderPixels = 0;
    for (int y = 0; y < 300; y += 25)
        for (int x = 1480; x < 1880; x += 25)
            placeholderPixels += near(pixel(*frame, QPoint(x, y)), kPlaceholder) ? 1 : 0;
    QVERIFY2(placeholderPixels < 20, qPrintable(QString::number(placeholderPixels)));

    // Another member's camera and video events leave the tile alone.
    emit MemberManager::instance()->cameraChanged(QStringLiteral("student-1"), 0);
    emit RtcEngineManager::instance()->listener()->sigRealVideoEvent(QStringLiteral("student-1"),
                                                                     rtc::MediaStateMuted);
    frame = nextFrame();
    QVERIFY(frame && !near(pixel(*frame, tile), kPlaceholder));

    emit RtcEngineManager::instance()->listener()->sigRealVideoEvent(kTeacher,
                                                                     rtc::MediaStateMuted);
    frame = nextFrame();
    QVERIFY(frame && near(pixel(*frame, tile), kPlaceholder));
    emit RtcEngineManager::instance()->listener()->sigRealVideoEvent(kTeacher,
                                                                     rtc::MediaStateNormal);
    frame = nextFrame();
    QVERIFY(frame && !near(pixel(*frame, tile), kPlaceholder));
}

void TestRecordManager::watermarkOnlyOverTheLiveCamera()
{
    QImage mark(40, 20, QImage::Format_ARGB32);
    mark.fill(Qt::red);
    WaterMarker::instance()->setWatermarkImage(mark);
    // 30 high at (16, 12) of the 400 x 300 tile.
    const QPoint inMark(1480 + 30, 20);
    auto frame = nextFrame();
    QVERIFY(frame && near(pixel(*frame, inMark), kPlaceholder));

    emit MemberManager::instance()->cameraChanged(kTeacher, 1);
    frame = nextFrame();
    WaterMarker::instance()->setWatermarkImage(QImage());
    QVERIFY(frame);
    QVERIFY(near(pixel(*frame, inMark), Qt::red));
    QVERIFY(!near(pixel(*frame, QPoint(1480 + 30, 60)), Qt::red));
}

void TestRecordManager::startWhileSharingComposesTheSharedScreen()
{
    RecordManager::instance()->stopRecord();
    QVERIFY(!EngineRecordCalls::isOn());
    RecordManager::instance()->startLocalRecord();
    QCOMPARE(RecordManager::instance()->recordSource(), RecordManager::ScreenShare);
    QVERIFY(EngineRecordCalls::isOn());
    const auto frame = nextFrame();
    QVERIFY(frame);
    QVERIFY(near(pixel(*frame, QPoint(700, 540)), kScreen));
}

void TestRecordManager::missingPushedPageKeepsThePreviousPicture()
{
    QVERIFY(nextFrame());
    QWidget *page = m_classroom->findChild<QWidget *>(QStringLiteral("pushWebModule"));
    page->setObjectName(QStringLiteral("closedPage"));
    RecordManager::instance()->setRecordSource(RecordManager::PushWeb);
    const auto frame = nextFrame();
    page->setObjectName(QStringLiteral("pushWebModule"));
    QVERIFY(frame);
    QCOMPARE(RecordManager::instance()->recordSource(), RecordManager::PushWeb);
    QVERIFY(near(pixel(*frame, QPoint(4, 4)), kBoard));
}

void TestRecordManager::destroyedSourceWidgetIsNotGrabbed()
{
    QWidget *page = colourWidget(m_classroom.get(), QStringLiteral("pushWebModule"), Qt::red,
                                 QRect(0, 0, 100, 100));
    // The first match is a direct child made before this one: rename the old one for now.
    QWidget *old = nullptr;
    for (QWidget *child : m_classroom->findChildren<QWidget *>(QStringLiteral("pushWebModule")))
        if (child != page)
            old = child;
    old->setObjectName(QStringLiteral("asideForNow"));
    RecordManager::instance()->setRecordSource(RecordManager::PushWeb);
    QVERIFY(nextFrame());
    delete page;
    const auto frame = nextFrame();
    old->setObjectName(QStringLiteral("pushWebModule"));
    QVERIFY(frame);
    // The last picture of the page goes on.
    QVERIFY(near(pixel(*frame, QPoint(700, 540)), Qt::red));
}

void TestRecordManager::pointerOverTheBoardIsDrawn()
{
    const auto countOtherPixels = [](const rtc::VideoFrame &frame, QPoint at) {
        int others = 0;
        for (int y = at.y(); y < at.y() + 24; ++y)
            for (int x = at.x(); x < at.x() + 24; ++x)
                others += near(pixel(frame, QPoint(x, y)), kBoard) ? 0 : 1;
        return others;
    };
    // Board (100, 130) is picture (100, 100), 2.25 times larger in the recording.
    QCursor::setPos(m_board->mapToGlobal(QPoint(100, 130)));
    QTRY_COMPARE(QCursor::pos(), m_board->mapToGlobal(QPoint(100, 130)));
    auto frame = nextFrame();
    QVERIFY(frame);
    QVERIFY(countOtherPixels(*frame, QPoint(225, 225)) > 10);

    // Over the tab strip the pointer is not in the picture, and nothing is drawn.
    QCursor::setPos(m_board->mapToGlobal(QPoint(100, 20)));
    QTRY_COMPARE(QCursor::pos(), m_board->mapToGlobal(QPoint(100, 20)));
    frame = nextFrame();
    QVERIFY(frame);
    QCOMPARE(countOtherPixels(*frame, QPoint(225, 0)), 0);
    QCOMPARE(countOtherPixels(*frame, QPoint(225, 225)), 0);
}

void TestRecordManager::lastSharedPictureOutlivesTheShare()
{
    RecordManager::instance()->setRecordSource(RecordManager::ScreenShare);
    auto frame = nextFrame();
    QVERIFY(frame && near(pixel(*frame, QPoint(700, 540)), kScreen));
    // The capturer and its buffer go with the overlay; the recording keeps its own copy.
    WindowsManager::instance()->onStopShareScreen();
    QTRY_VERIFY(!WindowsManager::instance()->screenLayer());
    m_shared.reset();
    // The overlay hands the recording back to the board as it goes; a tick that still
    // composes the share then must use the recording's own copy.
    RecordManager::instance()->setRecordSource(RecordManager::ScreenShare);
    frame = nextFrame();
    QVERIFY(frame);
    QVERIFY(near(pixel(*frame, QPoint(700, 540)), kScreen));
    frame = nextFrame();
    QVERIFY(frame && near(pixel(*frame, QPoint(700, 540)), kScreen));
}

void TestRecordManager::paddedSharedPictureIsCopiedWhole()
{
    ScreenLayer *layer = startShare();
    QVERIFY(layer);
    // 320 x 180, rows 336 pixels apart; the padding is red, as is all of the buffer once
    // the capturer has stopped.
    const QColor top(40, 200, 60);
    const QColor bottom(30, 60, 220);
    const QColor junk(230, 20, 20);
    PaddedFrameCapturer capturer(320, 180, 16, top.rgb(), bottom.rgb(), junk.rgb());
    ScreenLayerTesting::replaceCapturer(*layer, &capturer);
    // However the test ends, the share ends before the capturer goes.
    const auto endShare = qScopeGuard([] { WindowsManager::instance()->onStopShareScreen(); });
    RecordManager::instance()->setRecordSource(RecordManager::ScreenShare);

    // 4.5 times larger at y 135: the halves meet at y 540.  Rows read 1280 bytes apart
    // would move that line down and show the padding in slanting stripes.
    const auto check = [&](const rtc::VideoFrame &frame) {
        QVERIFY(near(pixel(frame, QPoint(700, 528)), top));
        QVERIFY(near(pixel(frame, QPoint(700, 552)), bottom));
        QVERIFY(near(pixel(frame, QPoint(4, 140)), top));
        QVERIFY(near(pixel(frame, QPoint(1435, 940)), bottom));
        QVERIFY(qAlpha(pixel(frame, QPoint(700, 300))) >= 250);
        int stray = 0;
        for (int y = 135; y < 945; y += 5)
            for (int x = 0; x < 1440; x += 5)
                stray += near(pixel(frame, QPoint(x, y)), junk) ? 1 : 0;
        QCOMPARE(stray, 0);
    };
    auto frame = nextFrame();
    QVERIFY(frame);
    check(*frame);
    if (QTest::currentTestFailed())
        return;

    // The share ends and the capturer overwrites its buffer; a tick that still composes
    // the share shows the picture taken before.
    WindowsManager::instance()->onStopShareScreen();
    QTRY_VERIFY(!WindowsManager::instance()->screenLayer());
    RecordManager::instance()->setRecordSource(RecordManager::ScreenShare);
    frame = nextFrame();
    QVERIFY(frame);
    check(*frame);
}

void TestRecordManager::framesAreHandedOverOnTheDeliveryThread()
{
    // The main thread composes; the worker thread "deliver_frame" hands the pictures over.
    auto deliveringThread = std::make_shared<std::atomic<QThread *>>(nullptr);
    const QMetaObject::Connection connection = connect(
        DeliverTask::instance(), &DeliverTask::sigFrameDelivered, DeliverTask::instance(),
        [deliveringThread](rtc::FenzChannelType channel) {
            if (channel == rtc::FenzChannelRecord)
                deliveringThread->store(QThread::currentThread());
        },
        Qt::DirectConnection);
    QTRY_VERIFY_WITH_TIMEOUT(deliveringThread->load(), 20000);
    disconnect(connection);
    QThread *thread = deliveringThread->load();
    QVERIFY(thread != QThread::currentThread());
    QCOMPARE(thread->objectName(), QStringLiteral("deliver_frame"));
}

void TestRecordManager::startingCameraFollowsTheTeachersSeat_data()
{
    QTest::addColumn<bool>("seated");
    // A preview gives the teacher the first seat; in a class without the teacher's seat
    // the camera counts as off until it reports otherwise.
    QTest::newRow("seated") << true;
    QTest::newRow("no seat") << false;
}

void TestRecordManager::startingCameraFollowsTheTeachersSeat()
{
    QFETCH(bool, seated);
    RecordManager::instance()->stopRecord();
    const auto room = ConfigManager::instance()->getRoomInfo();
    room->preview = seated;
    // The camera was reported on before this recording starts.
    emit MemberManager::instance()->cameraChanged(kTeacher, 1);
    RecordManager::instance()->startLocalRecord();
    room->preview = false;
    const auto frame = nextFrame();
    QVERIFY(frame);
    QCOMPARE(!near(pixel(*frame, QPoint(1490, 10)), kPlaceholder), seated);
}

void TestRecordManager::engineSubStreamIsTheSharedScreen()
{
    // On the parent company's engine the shared screen comes on the engine's second stream.
    const QColor subStream(200, 60, 180);
    RecordManager::instance()->stopRecord();
    QVERIFY(RtcEngineManager::instance()->initEngine(1));
    RecordManager::instance()->startLocalRecord();
    QImage shared(640, 360, QImage::Format_RGB32);
    shared.fill(subStream);
    RtcEngineManager::instance()->engine()->getMinorCameraProcessor()->deliverFrame(shared);
    RecordManager::instance()->setRecordSource(RecordManager::ScreenShare);
    auto frame = nextFrame();
    QVERIFY(frame);
    // 16:9 in the source area: 1440 x 810 at y 135.
    QVERIFY(near(pixel(*frame, QPoint(700, 540)), subStream));
    QVERIFY(near(pixel(*frame, QPoint(4, 140)), subStream));
    QVERIFY(near(pixel(*frame, QPoint(700, 120)), QColor(31, 28, 46)));
    // The board's own picture is not taken from that stream.
    RecordManager::instance()->setRecordSource(RecordManager::Board);
    frame = nextFrame();
    QVERIFY(frame);
    QVERIFY(near(pixel(*frame, QPoint(700, 540)), kBoard));

    RecordManager::instance()->stopRecord();
    QVERIFY(RtcEngineManager::instance()->initEngine(0));
    RecordManager::instance()->startLocalRecord();
}

void TestRecordManager::stopWithoutStartLeavesTheTimerStopped()
{
    RecordManager::instance()->stopRecord();
    QVERIFY(!RecordManager::instance()->isRecording());
    RecordManager::instance()->stopRecord();
    QVERIFY(!EngineRecordCalls::isOn());
    auto *timer = RecordManager::instance()->findChild<QTimer *>(QStringLiteral("compose_timer"));
    QVERIFY(timer && !timer->isActive());
    // Every picture composed before the stop arrives, and nothing after it.
    QTRY_COMPARE_WITH_TIMEOUT(m_delivered.count(rtc::FenzChannelRecord), m_composed, 20000);
    const quint64 composed = m_composed;
    QTest::qWait(250);
    QCOMPARE(m_composed, composed);
    QCOMPARE(m_delivered.count(rtc::FenzChannelRecord), composed);
}

void TestRecordManager::shutdownStopsAndJoinsTheDeliveryThread()
{
    QVERIFY(nextFrame());
    RecordManager::instance()->shutdown();
    QVERIFY(!RecordManagerTesting::deliveryThread()->isRunning());
    const quint64 count = m_delivered.count(rtc::FenzChannelRecord);
    QTest::qWait(400);
    QCOMPARE(m_delivered.count(rtc::FenzChannelRecord), count);

    // A new start brings the thread back.
    RecordManager::instance()->startLocalRecord();
    QVERIFY(RecordManagerTesting::deliveryThread()->isRunning());
    QVERIFY(nextFrame());
    RecordManager::instance()->stopRecord();
    RecordManager::instance()->shutdown();
    QVERIFY(!RecordManagerTesting::deliveryThread()->isRunning());
}

void TestRecordManager::quittingTheApplicationJoinsTheDeliveryThread()
{
    RecordManager::instance()->startLocalRecord();
    QVERIFY(RecordManagerTesting::deliveryThread()->isRunning());
    QVERIFY(nextFrame());
    // The application's event loop ends as at the end of a run, with its aboutToQuit.
    QSignalSpy quitting(qApp, &QCoreApplication::aboutToQuit);
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCOMPARE(qApp->exec(), 0);
    QCOMPARE(quitting.size(), 1);
    QVERIFY(!RecordManagerTesting::deliveryThread()->isRunning());
    const quint64 count = m_delivered.count(rtc::FenzChannelRecord);
    QTest::qWait(400);
    QCOMPARE(m_delivered.count(rtc::FenzChannelRecord), count);
}

QTEST_MAIN(TestRecordManager)
#include "tst_recordmanager.moc"
