// Renders the classroom window for the teacher, the student and a teacher's preview, open
// on the embedded room with its title bar filled, to PNG files named after the role and the
// DPI factor of the run ("ClassRoomWidget_teacher_x1.png"); the reconnecting state and the
// device menus and the network popup are rendered too.  The application style sheet is installed as
// start-up does. Usage: window_screenshots <output folder>

#include "Forms/ClassRoom/classroomwidget.h"

#include "Canvas/toolbar.h"
#include "Forms/Board/board.h"
#include "Forms/ClassRoom/mainpanel.h"

#include "app/Controls/dpiutil.h"
#include "roomcore/datacenter.h"
#include "roomcore/localsetting.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/roomstatusmanager.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/rtceventlistener.h"
#include "roomcore/usermanager.h"
#include "screenshots/screenshotcamera.h"
#include "screenshots/screenshotsetup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QMenu>
#include <QPointer>
#include <QTest>

#include <cstdio>
#include <memory>

namespace {

struct Shot
{
    const char *name;
    int role;
    bool preview;
    bool seatsBesideBoard = true;
};

void setUpRoom(const Shot &shot)
{
    RoomcoreTesting::resetRoom();
    UserManager::instance()->setRole(shot.role);
    UserManager::instance()->setUserId(QStringLiteral("self-1"));
    auto model = std::make_shared<ClassroomModel>();
    model->preview = shot.preview;
    model->liveId = 10001;
    model->maxStudents = 6;
    model->seatsBesideBoard = shot.seatsBesideBoard;
    DataCenter::instance()->setClassroomModel(model);
    RtcEngineManager::instance()->initEngine(0);
    LocalSetting::instance()->setForbidShowFocusTip(true);
    LocalSetting::instance()->setFocusMode(shot.role == 0);
}

// The window at its initial size, opened as the session opens it, with the title bar's
// signals played once.
void shootWindow(ScreenshotCamera &camera, const Shot &shot)
{
    setUpRoom(shot);
    QPointer<ClassRoomWidget> window = new ClassRoomWidget;
    window->setClassTitle(QStringLiteral("三年级数学：分数的加减法"));
    window->show();
    window->openClassroom();
    if (!QTest::qWaitForWindowExposed(window)) {
        std::fprintf(stderr, "%s: window never exposed\n", shot.name);
        camera.fail();
        return;
    }
    for (const char *id : { "s1", "s2", "s3" }) {
        RoomcoreTesting::receiveFromMember(QString::fromLatin1(id), QStringLiteral("member"),
                                           QStringLiteral("join"),
                                           { { "userId", id }, { "nickname", id }, { "role", 0 } });
    }
    emit RoomStatusManager::instance()->onLiveTimeUpdate(true, 754000, false, 0);
    emit RtcEngineManager::instance()->listener()->sigNetworkStatus(rtc::NetworkState(2), 150);
    window->onUpdateOnlineMember();
    window->onCpuUsageChange();
    QTest::qWait(100);
    const QString name = QStringLiteral("ClassRoomWidget_") + QLatin1String(shot.name);
    camera.save(window->grab().toImage(), name);

    // The main panel's loading page, its failure and a pushed page over the board.
    if (auto *panel = window->findChild<MainPanel *>(); panel && !shot.preview) {
        panel->startCoursewareDownload(0);
        panel->setCoursewareDownloadProgress(1572864, 12582912);
        QTest::qWait(100);
        camera.save(window->grab().toImage(), name + QStringLiteral("_loading"));
        panel->setCoursewareDownloadResult(1);
        QTest::qWait(50);
        camera.save(window->grab().toImage(), name + QStringLiteral("_loading_failed"));
        panel->setCoursewareDownloadResult(0);
        emit panel->board()->sigInitPushWebTab(PushWebProtocol::OverBoard,
                                               QStringLiteral("https://pages.example/quiz"),
                                               QStringLiteral("课堂小测"), QJsonObject());
        QTest::qWait(100);
        camera.save(window->grab().toImage(), name + QStringLiteral("_pushweb"));
        panel->closePushWebModule();
    }
    if (shot.role == 1 && !shot.preview && shot.seatsBesideBoard) {
        // The pointer over the network icon.
        window->onMouseEvent(true);
        QTest::qWait(50);
        camera.save(window->grab(QRect(0, 0, window->width() / 2, window->height() / 3)).toImage(),
                    QStringLiteral("ClassRoomWidget_network_popup"));
        window->onMouseEvent(false);
        window->findChild<QAbstractButton *>(QStringLiteral("btn_mic_more"))->click();
        QTest::qWait(100);
        if (auto *menu = window->findChild<QMenu *>(QStringLiteral("MicrophoneMenu"))) {
            camera.save(menu->grab().toImage(), QStringLiteral("ClassRoomWidget_microphone_menu"));
            menu->close();
        }
        window->findChild<QAbstractButton *>(QStringLiteral("btn_camera_more"))->click();
        QTest::qWait(100);
        if (auto *menu = window->findChild<QMenu *>(QStringLiteral("CameraMenu"))) {
            camera.save(menu->grab().toImage(), QStringLiteral("ClassRoomWidget_camera_menu"));
            menu->close();
        }
        // The pointer resting on the pen button opens the pen menu above the tool bar.
        if (auto *bar = window->findChild<ToolBar *>()) {
            QEvent enter(QEvent::Enter);
            QCoreApplication::sendEvent(bar->findChild<QWidget *>(QStringLiteral("radio_pen")),
                                        &enter);
            QTest::qWait(100);
            camera.save(window->grab().toImage(), QStringLiteral("ClassRoomWidget_pen_menu"));
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(bar->findChild<QWidget *>(QStringLiteral("radio_pen")),
                                        &leave);
        }
    }
    if (shot.role == 0 && shot.seatsBesideBoard) {
        window->showReconnecting(true);
        QTest::qWait(100);
        camera.save(window->grab().toImage(), QStringLiteral("ClassRoomWidget_reconnecting"));
        window->showReconnecting(false);
    }
    delete window;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    DpiUtil::init();
    ScreenshotSetup::installApplicationStyleSheet(app);
    const std::optional<QDir> folder = ScreenshotSetup::outputFolder(argc, argv);
    if (!folder)
        return 1;
    ScreenshotCamera camera(*folder);
    for (const Shot &shot :
         { Shot { "teacher", 1, false }, Shot { "student", 0, false }, Shot { "preview", 1, true },
           Shot { "teacher_seats_above", 1, false, false },
           Shot { "student_seats_above", 0, false, false } })
        shootWindow(camera, shot);
    return camera.ok() ? 0 : 1;
}
