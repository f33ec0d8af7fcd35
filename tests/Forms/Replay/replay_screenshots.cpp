// Renders the replay players to PNG files named after the DPI factor of the run: the
// playback window playing the first of two parts, and the replay window of a student,
// once with an interactive page over the left three quarters of the video and once with
// the student's camera beside it; the control bar shows in each.  The video is a clip
// made at run time by GStreamer's test source, served from a loopback server.
// Usage: replay_screenshots <output folder>

#include "Dialogs/PlaybackDialog/playbackcontroller.h"
#include "Dialogs/PlaybackDialog/playbackdialog.h"
#include "Forms/Replay/replaymainwidget.h"
#include "Forms/Replay/replayvideowidget.h"
#include "Forms/Replay/replaywidget.h"
#include "BaseWidgets/dwebengineview.h"
#include "app/Controls/dpiutil.h"
#include "http/mediahttpserver.h"
#include "http/testclip.h"
#include "roomcore/classroommodel.h"
#include "roomcore/datacenter.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/usermanager.h"
#include "screenshots/screenshotcamera.h"
#include "screenshots/screenshotsetup.h"

#include <QApplication>
#include <QHoverEvent>
#include <QTest>

#include <cstdio>

namespace {

constexpr int kWaitMs = 30000;
// A web engine's first page under the sanitizer on a loaded machine takes longer.
constexpr int kPageWaitMs = 90000;

const char kPage[] = R"(<html><body style="margin:0;background:#f4f1e8;font:28px sans-serif">
<div style="padding:40px"><h1 style="color:#3a6ea5">Which fraction is larger?</h1>
<p>3/4 or 2/3</p><button style="font-size:24px">3/4</button>
<button style="font-size:24px">2/3</button></div></body></html>)";

bool playing(VideoPlayer *player)
{
    return QTest::qWaitFor([&] { return player->isPlaying() && player->position() >= 1500; },
                           kWaitMs);
}

// The control bar is shown again by a pointer move over the page.
void showControls(ReplayMainWidget *page)
{
    QHoverEvent move(QEvent::HoverMove, QPointF(50, 50), QPointF(40, 50));
    QApplication::sendEvent(page, &move);
}

void shootPlayback(ScreenshotCamera &camera, const MediaHttpServer &server)
{
    PlayBackDialog dialog(nullptr,
                          { { 0, server.url("/v/clip.avi") }, { 1, server.url("/v/clip.avi") } });
    dialog.showNormal();
    dialog.resize(int(900 * DpiUtil::factor()), int(560 * DpiUtil::factor()));
    dialog.playVideoAt(0);
    if (!playing(dialog.controller()->player())) {
        std::printf("the playback window does not play\n");
        camera.fail();
        return;
    }
    camera.shootShown(&dialog, QStringLiteral("PlayBackDialog"));
}

void shootReplay(ScreenshotCamera &camera, const MediaHttpServer &server)
{
    UserManager::instance()->setRole(0);
    UserManager::instance()->setNickName(QStringLiteral("Ada"));
    RtcEngineManager::instance()->initEngine(0);
    auto model = DataCenter::instance()->getClassroomModel();
    model->classTitle = QStringLiteral("Fractions, lesson 3");
    model->replayVideoUrl = server.url("/v/clip.avi");
    // The page comes 6 s into the video.
    model->replayInteractiveSegments = { { server.url("/page.html"), 6000, 60000, 1 } };
    model->replayScreenShareSegments = {};

    ReplayWidget window(nullptr);
    ReplayMainWidget *page = window.page();
    VideoPlayer *player = page->videoWidget()->controller()->player();
    auto *view = page->findChild<DWebEngineView *>();
    bool loaded = false;
    QObject::connect(view, &DWebEngineView::loadFinished, [&loaded](bool ok) { loaded = ok; });
    if (!playing(player)) {
        std::printf("the replay window does not play\n");
        camera.fail();
        return;
    }
    showControls(page);
    camera.shootShown(&window, QStringLiteral("ReplayWidget_camera"));

    if (!QTest::qWaitFor([&] { return loaded && player->position() >= 6500; }, kPageWaitMs)) {
        std::printf("the replay window does not show its page\n");
        camera.fail();
        return;
    }
    showControls(page);
    QTest::qWait(300);
    camera.shootShown(&window, QStringLiteral("ReplayWidget_page"));
    window.hide();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    DpiUtil::init();
    const std::optional<QDir> folder = ScreenshotSetup::outputFolder(argc, argv);
    if (!folder)
        return 1;
    ScreenshotSetup::installApplicationStyle(app);
    RoomcoreTesting::resetRoom();
    RoomcoreTesting::setRtcStateDelayMs(0);

    QString error;
    const QByteArray clip = makeTestClip(90, &error);
    MediaHttpServer server;
    if (clip.isEmpty() || !server.start()) {
        std::printf("no clip to play: %s\n", qPrintable(error));
        return 1;
    }
    server.serve("/v/clip.avi", clip, "video/x-msvideo");
    server.serve("/page.html", kPage, "text/html");

    ScreenshotCamera camera(*folder, ScreenshotCamera::Backdrop::Checkered);
    shootPlayback(camera, server);
    shootReplay(camera, server);
    return camera.ok() ? 0 : 1;
}
