/*
 * Feeds a ScreenShareWidget painted test frames through the RTC engine's per-user video
 * processors, then checks grabbed pixels and whether the placeholder is visible. init() resets the
 * room and brings up the engine with a known teacher id, makeView() installs a classroom model and
 * then builds and shows the widget, and the tests call startRender() before they expect a picture.
 * Video state changes are simulated by emitting the engine listener's signal directly. The engine,
 * user manager and data center are singletons shared between the tests, so state set in one has to
 * be put back before the next.
 */
#include "Forms/ScreenShare/screensharewidget.h"

#include "app/Controls/dpiutil.h"
#include "roomcore/classroommodel.h"
#include "roomcore/datacenter.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/rtcenginebase.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/rtceventlistener.h"
#include "roomcore/rtcvideoprocessor.h"
#include "roomcore/usermanager.h"

#include <QPainter>
#include <QTest>

#include <memory>

namespace {

const QString kTeacher = QStringLiteral("t1");

// The teacher's video as the class recording lays it out: the shared picture red in the
// left three quarters, the camera blue in the right quarter.
QImage teacherFrame(const QSize &size)
{
    QImage frame(size, QImage::Format_RGB32);
    frame.fill(Qt::red);
    QPainter painter(&frame);
    // The two parts meet without a gap as long as the width divides by four, as the widths used
    // here do: 1080 gives red up to column 809 and blue from 810, 270 wide.
    painter.fillRect(QRect(size.width() * 3 / 4, 0, size.width() / 4, size.height()), Qt::blue);
    return frame;
}

} // namespace

// A student's view of the teacher's shared screen.
class TestScreenShareWidget : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void frameIsFittedIntoTheView_data();
    void frameIsFittedIntoTheView();
    void onlyTheTeachersVideoSwitchesThePlaceholder_data();
    void onlyTheTeachersVideoSwitchesThePlaceholder();
    void secondStartDoesNotKeepTheFirstOnesConnections();
    void stoppedViewPaintsNoFrame();
    void noFrameYetPaintsNothing();
    void missingTeacherPictureShowsThePlaceholder_data();
    void missingTeacherPictureShowsThePlaceholder();

private:
    void makeView(bool fullFrame, const QSize &size);
    std::shared_ptr<RtcVideoProcessor> teacherVideo()
    {
        return RtcEngineManager::instance()->engine()->getUserVideoProcessor(kTeacher);
    }
    QWidget *placeholder() const
    {
        return m_view->findChild<QWidget *>(QStringLiteral("screenshare_placeholder"));
    }
    // The teacher's first frame reaches the view.
    void deliverFirstFrame(const QSize &size)
    {
        // Callers start rendering first. The placeholder may go only once events have been
        // processed, hence the polling check below rather than a plain one.
        teacherVideo()->deliverFrame(teacherFrame(size));
        QTRY_VERIFY(placeholder()->isHidden());
    }
    std::unique_ptr<ScreenShareWidget> m_view;
};

void TestScreenShareWidget::initTestCase()
{
    DpiUtil::init();
}

void TestScreenShareWidget::init()
{
    RoomcoreTesting::resetRoom();
    // Qt Test runs init() before each data row, not once per test function. The row without an
    // engine releases it, so this start keeps that from leaking into what runs next.
    QVERIFY(RtcEngineManager::instance()->initEngine(0));
    UserManager::instance()->setRole(0);
    UserManager::instance()->setTeacherId(kTeacher);
}

void TestScreenShareWidget::cleanup()
{
    m_view.reset();
}

void TestScreenShareWidget::makeView(bool fullFrame, const QSize &size)
{
    auto model = std::make_shared<ClassroomModel>();
    // The flag decides whether the camera part of the frame is shown. The model is in place before
    // the widget is built, so it holds whether the widget reads it on construction or later.
    model->fullFrameScreenShare = fullFrame;
    DataCenter::instance()->setClassroomModel(model);
    m_view = std::make_unique<ScreenShareWidget>();
    m_view->resize(size);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
}

void TestScreenShareWidget::frameIsFittedIntoTheView_data()
{
    QTest::addColumn<QSize>("view");
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<bool>("fullFrame");
    QTest::addColumn<QRect>("drawn");
    QTest::addColumn<bool>("cameraShown");
    // A 1920x1080 frame scaled to 1000 wide is 562.5 high, cut to 562, and (1000 - 562) / 2 leaves
    // 219 above. The rectangle is the same with and without the camera: it follows the whole
    // frame's shape even when just the left three quarters are drawn in it.
    QTest::newRow("landscape, shared part only")
        << QSize(1000, 1000) << QSize(1920, 1080) << false << QRect(0, 219, 1000, 562) << false;
    QTest::newRow("landscape, full frame")
        << QSize(1000, 1000) << QSize(1920, 1080) << true << QRect(0, 219, 1000, 562) << true;
    // Here the height limits the size: 800 * 1080 / 1920 = 450 wide, with (1000 - 450) / 2 = 275
    // free on either side.
    QTest::newRow("portrait") << QSize(1000, 800) << QSize(1080, 1920) << true
                              << QRect(275, 0, 450, 800) << true;
    QTest::newRow("same shape") << QSize(640, 360) << QSize(1280, 720) << false
                                << QRect(0, 0, 640, 360) << false;
}

void TestScreenShareWidget::frameIsFittedIntoTheView()
{
    QFETCH(QSize, view);
    QFETCH(QSize, frame);
    QFETCH(bool, fullFrame);
    QFETCH(QRect, drawn);
    QFETCH(bool, cameraShown);
    makeView(fullFrame, view);
    m_view->startRender();
    deliverFirstFrame(frame);
    const QImage shown = m_view->grab().toImage();

    const auto colourAt = [&](int x, int y) {
        return QColor(shown.pixel(x, y));
    };
    // Inside the rectangle, a few pixels in from its edges: the picture.
    const QRect inner = drawn.adjusted(3, 3, -4, -4);
    QCOMPARE(colourAt(inner.left(), inner.top()), QColor(Qt::red));
    QCOMPARE(colourAt(inner.left(), inner.bottom()), QColor(Qt::red));
    // The right edge is where the two modes differ: in the landscape rows x is 999 - 4 = 995,
    // camera blue in a full frame and red once the camera part is cut off.
    QCOMPARE(colourAt(inner.right(), inner.center().y()),
             cameraShown ? QColor(Qt::blue) : QColor(Qt::red));
    // Outside it, nothing drawn.
    if (drawn.top() > 3)
        QVERIFY(colourAt(drawn.center().x(), drawn.top() - 3) != QColor(Qt::red));
    // Without a margin there is no pixel to sample: with left at 0 the point would be at x = -3.
    // The portrait row samples x = 272.
    if (drawn.left() > 3)
        QVERIFY(colourAt(drawn.left() - 3, drawn.center().y()) != QColor(Qt::red));
}

void TestScreenShareWidget::onlyTheTeachersVideoSwitchesThePlaceholder_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("placeholderShown");
    QTest::newRow("teacher's video back") << kTeacher << int(rtc::MediaStateNormal) << false;
    QTest::newRow("teacher's video muted") << kTeacher << int(rtc::MediaStateMuted) << true;
    QTest::newRow("teacher's video failed") << kTeacher << int(rtc::MediaStateFailed) << true;
    QTest::newRow("a student's camera off") << "s1" << int(rtc::MediaStateMuted) << false;
    QTest::newRow("a student's camera failed") << "s2" << int(rtc::MediaStateFailed) << false;
    QTest::newRow("a student's camera on") << "s1" << int(rtc::MediaStateNormal) << false;
}

void TestScreenShareWidget::onlyTheTeachersVideoSwitchesThePlaceholder()
{
    QFETCH(QString, user);
    QFETCH(int, state);
    QFETCH(bool, placeholderShown);
    makeView(false, QSize(400, 300));
    m_view->startRender();
    // Hides the placeholder first, so a row that expects it visible can pass only through the
    // event below. The comparison follows the emit directly, so the widget has to react within the
    // signal call.
    deliverFirstFrame(QSize(400, 300));
    emit RtcEngineManager::instance()->listener()->sigLiveVideoEvent(
        user, static_cast<rtc::MediaState>(state));
    QCOMPARE(placeholder()->isVisible(), placeholderShown);

    // With the teacher's video gone, another member's camera coming back does not hide the
    // placeholder.
    emit RtcEngineManager::instance()->listener()->sigLiveVideoEvent(kTeacher,
                                                                     rtc::MediaStateMuted);
    emit RtcEngineManager::instance()->listener()->sigLiveVideoEvent(QStringLiteral("s3"),
                                                                     rtc::MediaStateNormal);
    QVERIFY(placeholder()->isVisible());
}

void TestScreenShareWidget::secondStartDoesNotKeepTheFirstOnesConnections()
{
    makeView(false, QSize(400, 300));
    m_view->startRender();
    // A second start without a stop between. Were its connections added to the first ones and just
    // one set removed by the stop, the video event below would hide the placeholder.
    m_view->startRender();
    m_view->stopRender();
    QVERIFY(placeholder()->isVisible());
    // A stopped view no longer listens: nothing left over from the first start hides the
    // placeholder again.
    emit RtcEngineManager::instance()->listener()->sigLiveVideoEvent(kTeacher,
                                                                     rtc::MediaStateNormal);
    QVERIFY(placeholder()->isVisible());
}

void TestScreenShareWidget::stoppedViewPaintsNoFrame()
{
    makeView(true, QSize(400, 300));
    m_view->startRender();
    teacherVideo()->deliverFrame(teacherFrame(QSize(400, 300)));
    QCOMPARE(QColor(m_view->grab().toImage().pixel(10, 10)), QColor(Qt::red));
    m_view->stopRender();
    QVERIFY(placeholder()->isVisible());
    QVERIFY(QColor(m_view->grab().toImage().pixel(10, 10)) != QColor(Qt::red));
}

void TestScreenShareWidget::noFrameYetPaintsNothing()
{
    makeView(true, QSize(400, 300));
    // Frames of another member never reach the teacher's view.
    RtcEngineManager::instance()
        ->engine()
        ->getUserVideoProcessor(QStringLiteral("s1"))
        ->deliverFrame(teacherFrame(QSize(400, 300)));
    m_view->startRender();
    const QImage shown = m_view->grab().toImage();
    QVERIFY(QColor(shown.pixel(10, 10)) != QColor(Qt::red));
    // The camera part would cover columns 300 to 399; the view is made for full frames so that
    // this second point could turn blue at all.
    QVERIFY(QColor(shown.pixel(390, 10)) != QColor(Qt::blue));
}

void TestScreenShareWidget::missingTeacherPictureShowsThePlaceholder_data()
{
    QTest::addColumn<bool>("engine");
    QTest::addColumn<QString>("framesFrom");
    QTest::newRow("no engine") << false << QString();
    QTest::newRow("teacher's video without a frame") << true << QString();
    QTest::newRow("only another member's frames") << true << QStringLiteral("s1");
}

void TestScreenShareWidget::missingTeacherPictureShowsThePlaceholder()
{
    QFETCH(bool, engine);
    QFETCH(QString, framesFrom);
    // Released before the view exists, so both its construction and its start run without an
    // engine. The lines further down that need one are skipped for this row.
    if (!engine)
        RtcEngineManager::instance()->releaseEngine();
    makeView(true, QSize(400, 300));
    m_view->startRender();
    if (!framesFrom.isEmpty()) {
        RtcEngineManager::instance()
            ->engine()
            ->getUserVideoProcessor(framesFrom)
            ->deliverFrame(teacherFrame(QSize(400, 300)));
    }
    QCoreApplication::processEvents();
    // The view is not left empty: the placeholder picture (a dark violet disc) is drawn in
    // its middle.
    QVERIFY(placeholder()->isVisible());
    QCOMPARE(placeholder()->geometry().center(), m_view->rect().center());
    const QColor middle(m_view->grab().toImage().pixel(200, 150));
    QVERIFY2(qAbs(middle.red() - 0x2E) < 8 && qAbs(middle.green() - 0x28) < 8
                 && qAbs(middle.blue() - 0x52) < 8,
             qPrintable(middle.name()));
    if (!engine)
        return;
    // The teacher's picture takes its place as it comes.
    deliverFirstFrame(QSize(400, 300));
    // x = 200 lies left of column 300, so red here shows both that the frame is drawn and that the
    // placeholder no longer covers it.
    QCOMPARE(QColor(m_view->grab().toImage().pixel(200, 150)), QColor(Qt::red));
}

QTEST_MAIN(TestScreenShareWidget)
#include "tst_screensharewidget.moc"
