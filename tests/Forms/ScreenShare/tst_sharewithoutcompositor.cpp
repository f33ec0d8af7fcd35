// The teacher's share as he sees it on an X server without a compositing manager, where the
// clear pixels of a translucent window show black: judged by the screen's pixels over a
// white backdrop and a blue window of another kind.

#include "Canvas/canvasconfig.h"
#include "Canvas/canvasview.h"
#include "Forms/ScreenShare/desktopcapturerwin.h"
#include "Forms/ScreenShare/screenlayer.h"
#include "Forms/ScreenShare/screentopbar.h"
#include "app/Controls/dpiutil.h"
#include "app/Controls/roundedpopup.h"
#include "app/Util/windowsmanager.h"
#include "capturetestsupport.h"
#include "managers/RecordManager/classrecording.h"
#include "roomcore/classroommodel.h"
#include "roomcore/datacenter.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/usermanager.h"
#include "sharecanvastestsupport.h"
#include "support/screenshare/shareoverlay.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

const QColor kPen(0xFD, 0x57, 0x22);
const QColor kFrame(0x00, 0xAA, 0x00);
const QColor kChatFace(79, 124, 255);
const QColor kPickerFace(0x1E, 0x18, 0x38);

QColor onScreen(const QPoint &global)
{
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, global.x(), global.y(), 1, 1)
        .toImage()
        .pixelColor(0, 0);
}

bool near(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) < 24 && qAbs(a.green() - b.green()) < 24
        && qAbs(a.blue() - b.blue()) < 24;
}

// The window's own corners on the screen, just inside its edges.
QVector<QPoint> cornersOf(const QWidget *window)
{
    const QRect r = window->frameGeometry();
    return { r.topLeft() + QPoint(1, 1), r.topRight() + QPoint(-1, 1),
             r.bottomLeft() + QPoint(1, -1), r.bottomRight() + QPoint(-1, -1) };
}

// The colour at a place of the screen in the share's picture now (which starts inside the
// overlay's green frame); invalid when there is no picture.
QColor inPicture(ScreenLayer *layer, const QPoint &global)
{
    const QImage picture = frameImage(layer->captureFrame());
    const int margin = DesktopCapturerWin::frameMargin;
    const QPoint at = global - layer->geometry().topLeft() - QPoint(margin, margin);
    return picture.valid(at) ? picture.pixelColor(at) : QColor();
}

} // namespace

class TestShareWithoutCompositor : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void sharedScreenShowsInsideTheGreenFrame();
    void drawingShowsAStillScreenAndTheMarksStay();
    void ownWindowsShowOverTheOverlayWithoutBlackCorners();
    void sharedPictureFollowsTheProgramsAndKeepsTheMarks();
    void sharedPictureFollowsTheProgramsWhileTheTeacherDraws();

private:
    // Opens the share and starts it from the picker; runs whileChoosing when the picker
    // is up.
    ScreenLayer *share(const std::function<void(QWidget *picker)> &whileChoosing = nullptr);
    QPushButton *barButton(ScreenLayer *layer, const char *name)
    {
        return ShareOverlay::topBar(layer)->findChild<QPushButton *>(QLatin1String(name));
    }

    std::unique_ptr<QWidget> m_backdrop;
    std::unique_ptr<QWidget> m_blue;
};

void TestShareWithoutCompositor::initTestCase()
{
    QVERIFY(!RoundedPopup::translucencyAvailable()); // a plain X server
    DpiUtil::init();
    CanvasConfig::instance()->setLayoutReady(true);
    static ClassRecording recording;
    recording.setStartedQuery([] { return true; });
    WindowsManager::instance()->setScreenLayerFactory([]() -> IScreenLayer * {
        auto *layer = new ScreenLayer(nullptr);
        layer->setClassRecording(&recording);
        return layer;
    });
}

void TestShareWithoutCompositor::init()
{
    RoomcoreTesting::resetRoom();
    QVERIFY(RtcEngineManager::instance()->initEngine(0));
    UserManager::instance()->setRole(1);
    UserManager::instance()->setUserId(QStringLiteral("t1"));
    UserManager::instance()->setTeacherId(QStringLiteral("t1"));
    auto model = std::make_shared<ClassroomModel>();
    model->seatsBesideBoard = true;
    DataCenter::instance()->setClassroomModel(model);
    // Ordinary windows of other programs: white behind everything, a blue one on it.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    m_backdrop.reset(colourWindow(Qt::white, screen, Qt::Window | Qt::FramelessWindowHint));
    m_blue.reset(
        colourWindow(Qt::blue, QRect(300, 300, 500, 350), Qt::Window | Qt::FramelessWindowHint));
    QTRY_VERIFY(near(onScreen(QPoint(550, 475)), Qt::blue));
}

void TestShareWithoutCompositor::cleanup()
{
    WindowsManager::instance()->onStopShareScreen();
    m_blue.reset();
    m_backdrop.reset();
}

ScreenLayer *TestShareWithoutCompositor::share(const std::function<void(QWidget *)> &whileChoosing)
{
    bool answered = false;
    QTimer answer;
    connect(&answer, &QTimer::timeout, this, [&] {
        QWidget *picker
            = WindowsManager::instance()->findWidget(QStringLiteral("ScreenSelectDialog"));
        if (!picker || !picker->isVisible())
            return;
        answer.stop();
        if (whileChoosing)
            whileChoosing(picker);
        picker->findChild<QPushButton *>(QStringLiteral("btn_start_share"))->click();
        answered = true;
    });
    answer.start(20);
    WindowsManager::instance()->onShareScreen();
    if (!QTest::qWaitFor(
            [&] {
                return answered
                    && !WindowsManager::instance()->findWidget(
                        QStringLiteral("ScreenSelectDialog"));
            },
            20000))
        return nullptr;
    return dynamic_cast<ScreenLayer *>(WindowsManager::instance()->screenLayer());
}

void TestShareWithoutCompositor::sharedScreenShowsInsideTheGreenFrame()
{
    ScreenLayer *layer = share();
    QVERIFY(layer);
    QTRY_VERIFY(ShareOverlay::isSharing(layer));
    const QRect frame = layer->geometry();
    QTRY_VERIFY(near(onScreen(frame.topLeft() + QPoint(2, frame.height() / 2)), kFrame));
    QVERIFY(near(onScreen(frame.topRight() + QPoint(-2, frame.height() / 3)), kFrame));
    // Inside the frame the programs show, not the overlay's clear (black) pixels.
    QVERIFY(near(onScreen(QPoint(550, 475)), Qt::blue));
    QVERIFY(near(onScreen(QPoint(200, 800)), Qt::white));
}

void TestShareWithoutCompositor::drawingShowsAStillScreenAndTheMarksStay()
{
    ScreenLayer *layer = share();
    QVERIFY(layer);
    QTRY_VERIFY(ShareOverlay::isSharing(layer));
    QTRY_VERIFY(near(onScreen(QPoint(550, 475)), Qt::blue));

    // The pen: the overlay takes the mouse over the whole screen and shows it still.
    barButton(layer, "radio_pen")->click();
    QTRY_VERIFY(!layer->windowHandle()->flags().testFlag(Qt::WindowTransparentForInput));
    QWidget *surface = ShareOverlay::canvas(layer)->viewport();
    const QPoint origin = surface->mapFromGlobal(QPoint(400, 400));
    ShareCanvasTest::drawStroke(surface, origin);
    // The stroke's middle: it runs from its origin 120 pixels right and 72 down.
    const QPoint middle = surface->mapToGlobal(origin + QPoint(60, 36));
    QTRY_VERIFY(near(onScreen(middle), kPen));
    // Drawn over the programs as they were, not over black.
    QVERIFY(near(onScreen(QPoint(550, 475)), Qt::blue));
    QVERIFY(near(onScreen(QPoint(200, 800)), Qt::white));

    // Back to the mouse: the mark stays, and the programs show live around it.
    barButton(layer, "radio_mouse")->click();
    QTRY_VERIFY(layer->windowHandle()->flags().testFlag(Qt::WindowTransparentForInput));
    QPalette yellow = m_blue->palette();
    yellow.setColor(QPalette::Window, Qt::yellow);
    m_blue->setPalette(yellow);
    QTRY_VERIFY(near(onScreen(QPoint(700, 600)), Qt::yellow));
    QVERIFY(near(onScreen(middle), kPen));
}

void TestShareWithoutCompositor::ownWindowsShowOverTheOverlayWithoutBlackCorners()
{
    QVector<QColor> pickerCorners;
    bool pickerDrawn = false;
    ScreenLayer *layer = share([&](QWidget *picker) {
        // Once its face is drawn.
        const QPoint middle = picker->frameGeometry().center();
        pickerDrawn = QTest::qWaitFor([&] { return near(onScreen(middle), kPickerFace); }, 5000);
        for (const QPoint &corner : cornersOf(picker))
            pickerCorners << onScreen(corner);
    });
    QVERIFY(layer);
    QTRY_VERIFY(ShareOverlay::isSharing(layer));
    QVERIFY(pickerDrawn);
    for (const QColor &seen : pickerCorners)
        QVERIFY2(near(seen, Qt::white), qPrintable("picker corner " + seen.name()));

    // With the pen the overlay is whole: the bar and the chat button stand over it.
    barButton(layer, "radio_pen")->click();
    QTRY_VERIFY(!layer->windowHandle()->flags().testFlag(Qt::WindowTransparentForInput));
    const QWidget *bar = ShareOverlay::topBar(layer);
    const QWidget *chat = ShareOverlay::chatEntry();
    QVERIFY(bar && chat);
    QTRY_VERIFY(near(onScreen(chat->frameGeometry().center() + QPoint(-20, 0)), kChatFace));
    for (const QWidget *own : { bar, chat }) {
        for (const QPoint &corner : cornersOf(own)) {
            const QColor seen = onScreen(corner);
            QVERIFY2(near(seen, Qt::white),
                     qPrintable(QStringLiteral("%1 at %2,%3 of %4")
                                    .arg(seen.name())
                                    .arg(corner.x())
                                    .arg(corner.y())
                                    .arg(own->objectName())));
        }
    }
}

void TestShareWithoutCompositor::sharedPictureFollowsTheProgramsAndKeepsTheMarks()
{
    // The whole screen: the bar, the seats and the chat button stand over it and are left
    // out of the picture, which is then composed from the windows' contents.
    ScreenLayer *layer = share();
    QVERIFY(layer);
    QTRY_VERIFY(ShareOverlay::isSharing(layer));
    QTRY_VERIFY(near(inPicture(layer, QPoint(550, 475)), Qt::blue));
    QVERIFY(near(inPicture(layer, QPoint(200, 800)), Qt::white));

    // A mark drawn with the pen is part of what is shared.
    barButton(layer, "radio_pen")->click();
    QTRY_VERIFY(!layer->windowHandle()->flags().testFlag(Qt::WindowTransparentForInput));
    QWidget *surface = ShareOverlay::canvas(layer)->viewport();
    const QPoint origin = surface->mapFromGlobal(QPoint(400, 400));
    ShareCanvasTest::drawStroke(surface, origin);
    const QPoint middle = surface->mapToGlobal(origin + QPoint(60, 36));
    QTRY_VERIFY(near(onScreen(middle), kPen));
    barButton(layer, "radio_mouse")->click();
    QTRY_VERIFY(layer->windowHandle()->flags().testFlag(Qt::WindowTransparentForInput));
    QTRY_VERIFY(near(inPicture(layer, middle), kPen));

    // The programs change under the overlay: the picture follows them, the mark stays.
    QPalette yellow = m_blue->palette();
    yellow.setColor(QPalette::Window, Qt::yellow);
    m_blue->setPalette(yellow);
    QTRY_VERIFY(near(onScreen(QPoint(700, 600)), Qt::yellow));
    QTRY_VERIFY(near(inPicture(layer, QPoint(700, 600)), Qt::yellow));
    QVERIFY(near(inPicture(layer, QPoint(550, 475)), Qt::yellow));
    QVERIFY(near(inPicture(layer, middle), kPen));
    // Neither the bar nor the chat button is in it.
    for (const QWidget *own : { static_cast<const QWidget *>(ShareOverlay::topBar(layer)),
                                static_cast<const QWidget *>(ShareOverlay::chatEntry()) }) {
        const QColor seen = inPicture(layer, own->frameGeometry().center());
        QVERIFY2(near(seen, Qt::white), qPrintable(seen.name()));
    }
}

void TestShareWithoutCompositor::sharedPictureFollowsTheProgramsWhileTheTeacherDraws()
{
    ScreenLayer *layer = share();
    QVERIFY(layer);
    QTRY_VERIFY(ShareOverlay::isSharing(layer));
    QTRY_VERIFY(near(inPicture(layer, QPoint(550, 475)), Qt::blue));

    // The pen stays chosen: the overlay is whole and shows the teacher a still picture
    // under his marks.
    barButton(layer, "radio_pen")->click();
    QTRY_VERIFY(!layer->windowHandle()->flags().testFlag(Qt::WindowTransparentForInput));
    QWidget *surface = ShareOverlay::canvas(layer)->viewport();
    const QPoint origin = surface->mapFromGlobal(QPoint(400, 400));
    ShareCanvasTest::drawStroke(surface, origin);
    const QPoint middle = surface->mapToGlobal(origin + QPoint(60, 36));
    QTRY_VERIFY(near(onScreen(middle), kPen));
    QTRY_VERIFY(near(inPicture(layer, middle), kPen));

    // A program under the overlay changes: the shared picture follows it, not the still,
    // and keeps the mark.
    QPalette yellow = m_blue->palette();
    yellow.setColor(QPalette::Window, Qt::yellow);
    m_blue->setPalette(yellow);
    QTRY_VERIFY2(near(inPicture(layer, QPoint(700, 600)), Qt::yellow),
                 qPrintable(inPicture(layer, QPoint(700, 600)).name()));
    QVERIFY(near(inPicture(layer, QPoint(550, 475)), Qt::yellow));
    QVERIFY(near(inPicture(layer, middle), kPen));
    QVERIFY(near(inPicture(layer, QPoint(200, 800)), Qt::white));
}

QTEST_MAIN(TestShareWithoutCompositor)
#include "tst_sharewithoutcompositor.moc"
