// Renders a running screen share to PNG files named after the DPI factor of the run: what
// the teacher sees (the overlay with its green frame and a stroke, the share bar, seats and
// chat button over another program's windows), what the capture sends (the bar and the
// client's windows left out), the bar alone, and the students' view with and without a
// picture.
// Usage: share_screenshots <output folder>

#include "Canvas/canvasconfig.h"
#include "Canvas/canvasview.h"
#include "Forms/ScreenShare/basicdesktopframe.h"
#include "Forms/ScreenShare/capturedimage.h"
#include "Forms/ScreenShare/screenlayer.h"
#include "Forms/ScreenShare/screensharewidget.h"
#include "Forms/ScreenShare/screentopbar.h"
#include "Forms/ScreenShare/x11screencomposer.h"
#include "app/Controls/dpiutil.h"
#include "app/Util/windowsmanager.h"
#include "paths/testpaths.h"
#include "roomcore/classroommodel.h"
#include "roomcore/datacenter.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/rtcenginebase.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/rtcvideoprocessor.h"
#include "roomcore/usermanager.h"
#include "screenshots/screenshotcamera.h"
#include "screenshots/screenshotsetup.h"
#include "sharecanvastestsupport.h"
#include "support/screenshare/shareoverlay.h"

#include <QApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

namespace {

bool waitFor(const std::function<bool()> &condition)
{
    return QTest::qWaitFor(condition, 20000);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    DpiUtil::init();
    const std::optional<QDir> folder = ScreenshotSetup::outputFolder(argc, argv);
    if (!folder)
        return 1;
    ScreenshotSetup::installApplicationStyle(app);
    RoomcoreTesting::resetRoom();
    if (!RtcEngineManager::instance()->initEngine(0))
        return 1;
    UserManager::instance()->setRole(1);
    UserManager::instance()->setUserId(QStringLiteral("t1"));
    UserManager::instance()->setTeacherId(QStringLiteral("t1"));
    auto model = std::make_shared<ClassroomModel>();
    model->fullFrameScreenShare = true;
    DataCenter::instance()->setClassroomModel(model);
    // A share runs in an open class, whose window marked its layout ready long since.
    CanvasConfig::instance()->setLayoutReady(true);

    QProcess helper;
    helper.start(TestPaths::builtPath("SHARE_WINDOW_HELPER_PATH"),
                 { "Lesson notes:#3C7DD9:40,60,520,380", "Reading list:#F2F2F2:600,120,360,300" });
    if (!helper.waitForStarted(10000))
        return 1;
    QByteArray output;
    for (int i = 0; i < 200 && !output.contains("ready"); ++i) {
        helper.waitForReadyRead(100);
        output += helper.readAllStandardOutput();
    }

    ScreenshotCamera camera(*folder);
    WindowsManager::instance()->setScreenLayerFactory(
        []() -> IScreenLayer * { return new ScreenLayer(nullptr); });
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&answer] {
        QWidget *picker = WindowsManager::findWidget(QStringLiteral("ScreenSelectDialog"));
        if (!picker || !picker->isVisible())
            return;
        answer.stop();
        picker->findChild<QPushButton *>(QStringLiteral("btn_start_share"))->click();
    });
    answer.start(50);
    WindowsManager::instance()->onShareScreen();
    auto *layer = dynamic_cast<ScreenLayer *>(WindowsManager::instance()->screenLayer());
    if (!layer || !waitFor([layer] { return ShareOverlay::isSharing(layer); })) {
        camera.fail();
        return 1;
    }
    ShareOverlay::topBar(layer)->findChild<QPushButton *>(QStringLiteral("radio_pen"))->click();
    ShareCanvasTest::drawStroke(ShareOverlay::canvas(layer)->viewport(), QPoint(140, 220));
    ShareCanvasTest::drawStroke(ShareOverlay::canvas(layer)->viewport(), QPoint(160, 300));
    QTest::qWait(500);

    // The teacher's screen as the window system composes it, nothing left out.
    X11ScreenComposer composer;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    BasicDesktopFrame frame(screen.width(), screen.height());
    if (composer.redirect() && composer.copyComposed(screen, {}, {}, &frame))
        camera.save(capturedImage(&frame), QStringLiteral("ScreenShare_teacher"));
    else
        camera.fail();
    if (!waitFor([layer] { return !ShareOverlay::captureImage(layer).isNull(); }))
        camera.fail();
    const QImage captured = ShareOverlay::captureImage(layer);
    camera.save(captured, QStringLiteral("ScreenShare_captured"));
    camera.shootShown(ShareOverlay::topBar(layer), QStringLiteral("ScreenTopBar"));

    ScreenShareWidget studentView;
    studentView.resize(640, 360);
    studentView.startRender();
    camera.shoot(&studentView, QStringLiteral("ScreenShareWidget_nopicture"));
    RtcEngineManager::instance()
        ->engine()
        ->getUserVideoProcessor(QStringLiteral("t1"))
        ->deliverFrame(captured);
    camera.shoot(&studentView, QStringLiteral("ScreenShareWidget"));
    studentView.stopRender();
    camera.shoot(&studentView, QStringLiteral("ScreenShareWidget_stopped"));

    WindowsManager::instance()->onStopShareScreen();
    helper.closeWriteChannel();
    helper.waitForFinished(10000);
    return camera.ok() ? 0 : 1;
}
