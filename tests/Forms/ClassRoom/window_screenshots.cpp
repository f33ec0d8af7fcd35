// Renders the classroom window for the teacher, the student and a teacher's preview, open
// on the embedded room with its title bar filled, to PNG files named after the role and the
// DPI factor of the run ("ClassRoomWidget_teacher_x1.png"); the reconnecting state and the
// device menus, the network popup, the tool bar's menus, and the teacher's slide strip and
// notice list are rendered too.  The application style sheet is installed as start-up
// does. Usage: window_screenshots <output folder>

#include "Forms/ClassRoom/classroomwidget.h"

#include "Canvas/studenttextmenu.h"
#include "Canvas/tabmenu.h"
#include "Canvas/textmenu.h"
#include "Canvas/toolbar.h"
#include "Forms/Board/board.h"
#include "Forms/ClassRoom/PPTThumbnail/pptthumbnail.h"
#include "Forms/ClassRoom/mainpanel.h"
#include "Canvas/canvasview.h"
#include "Dialogs/TeacherNotifyDialog/teachernotifydialog.h"

#include "app/Controls/dpiutil.h"
#include "roomcore/datacenter.h"
#include "roomcore/localsetting.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/roomstatusmanager.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/rtceventlistener.h"
#include "roomcore/servertime.h"
#include "roomcore/teachernotifymanager.h"
#include "roomcore/usermanager.h"
#include "utilcore/pathutil.h"
#include "screenshots/screenshotcamera.h"
#include "screenshots/screenshotsetup.h"
#include "widgets/onlywidget.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QEvent>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QWindow>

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

// A teacher's deck of six slides whose pictures are on disk, for the thumbnail strip.
void useLocalDeck(ClassroomModel &model)
{
    model.pptImageUrl = QStringLiteral("https://slides.example/77/");
    model.pptInfo.resourceId = 77;
    model.pptInfo.localDeck = 1;
    model.pptInfo.deckFolder = QStringLiteral("deck77");
    const QString folder = PathUtil::getClassAppDataPptDir() + QStringLiteral("deck77/thumbnail/");
    QDir().mkpath(folder);
    for (int n = 1; n <= 6; ++n) {
        QImage slide(480, 270, QImage::Format_RGB32);
        slide.fill(QColor::fromHsv(200 + n * 20, 40, 250));
        QPainter painter(&slide);
        painter.fillRect(QRect(0, 0, 480, 60), QColor::fromHsv(200 + n * 20, 160, 180));
        QFont font = painter.font();
        font.setPixelSize(48);
        painter.setFont(font);
        painter.setPen(QColor(40, 40, 60));
        painter.drawText(slide.rect().adjusted(0, 60, 0, 0), Qt::AlignCenter,
                         QStringLiteral("第 %1 页").arg(n));
        painter.end();
        slide.save(folder + QStringLiteral("%1.jpg").arg(n), "JPG");
    }
}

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
    if (shot.role == 1)
        useLocalDeck(*model);
    DataCenter::instance()->setClassroomModel(model);
    RtcEngineManager::instance()->initEngine(0);
    LocalSetting::instance()->setForbidShowFocusTip(true);
    LocalSetting::instance()->setFocusMode(shot.role == 0);
}

// The slide strip open on slide 2, and the notice list with three notices over the board
// (a window of its own, painted onto the picture where it stands).
void shootTeacherLists(ScreenshotCamera &camera, QWidget *window, const QString &name)
{
    auto *panel = window->findChild<MainPanel *>();
    if (!panel || !panel->thumbnail()) {
        std::fprintf(stderr, "%s: no slide strip\n", qPrintable(name));
        camera.fail();
        return;
    }
    emit panel->board()->sigInitThumbnail(6);
    emit panel->board()->sigShowThumbnail(true);
    panel->thumbnail()->findChild<QAbstractButton *>(QStringLiteral("btn_switch"))->click();
    emit panel->board()->sigSelectPPT(2);
    const qint64 now = ServerTime::instance()->getNowTime();
    TeacherNotifyManager *notices = TeacherNotifyManager::instance();
    emit notices->notifyRestored(QStringLiteral("n1"), now - 60000,
                                 QStringLiteral("学生 小明 的网络不稳定，请留意。"));
    emit notices->notifyRestored(QStringLiteral("n2"), now - 20000,
                                 QStringLiteral("距离下课还有 10 分钟。"));
    emit notices->notifyRestored(
        QStringLiteral("n3"), now,
        QStringLiteral("教务提醒：本节课结束后请在课后反馈中填写每位学生的课堂表现，谢谢配合。"));
    QTest::qWait(150);
    QImage picture = window->grab().toImage();
    if (auto *list = window->findChild<TeacherNotifyDialog *>()) {
        QPainter painter(&picture);
        const QPoint at = list->mapToGlobal(QPoint(0, 0)) - window->mapToGlobal(QPoint(0, 0));
        painter.drawPixmap(at * picture.devicePixelRatio(), list->grab());
    } else {
        std::fprintf(stderr, "%s: no notice list\n", qPrintable(name));
        camera.fail();
    }
    camera.save(picture, name + QStringLiteral("_lists"));
    if (auto *list = window->findChild<TeacherNotifyDialog *>())
        list->close();
    emit panel->board()->sigShowThumbnail(false);
}

// The pointer resting on the text and tool-box buttons, and the board-tab entries that
// the board's add-tab button asks for.
void shootMenusOfTheBar(ScreenshotCamera &camera, ClassRoomWidget *window, ToolBar *bar)
{
    // The pen menu of the shot before closes first, pinned or not.
    bar->hidePenMenu();
    QTest::qWait(150);
    for (const char *owner : { "radio_text", "btn_tab" }) {
        QWidget *button = bar->findChild<QWidget *>(QLatin1String(owner));
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(button, &enter);
        QTest::qWait(100);
        camera.save(window->grab().toImage(),
                    QStringLiteral("ClassRoomWidget_%1_menu").arg(QLatin1String(owner)));
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(button, &leave);
        QTest::qWait(250);
    }
    // The text menu's size list, open.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(bar->findChild<QWidget *>(QStringLiteral("radio_text")), &enter);
    auto *sizes
        = OnlyWidget::under<TextMenu>(window)->findChild<QComboBox *>(QStringLiteral("comboBox"));
    QCursor::setPos(sizes->mapToGlobal(sizes->rect().center()));
    sizes->showPopup();
    QTest::qWait(100);
    QImage withList = window->grab().toImage();
    if (QWidget *list = sizes->view()->window(); list && list->isVisible()) {
        QPainter painter(&withList);
        painter.drawImage(window->mapFromGlobal(list->mapToGlobal(QPoint(0, 0))),
                          list->grab().toImage());
    }
    camera.save(withList, QStringLiteral("ClassRoomWidget_text_sizes"));
    sizes->hidePopup();
    OnlyWidget::under<TextMenu>(window)->hide();
    QCursor::setPos(window->mapToGlobal(QPoint(window->width() / 2, window->height() / 3)));
    bar->showTabMenu();
    QTest::qWait(100);
    camera.save(window->grab().toImage(), QStringLiteral("ClassRoomWidget_tab_menu"));
    bar->tabMenu()->hide();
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

    // The teacher draws a stroke on the whiteboard page.
    if (auto *panel = window->findChild<MainPanel *>();
        panel && shot.role == 1 && !shot.preview && shot.seatsBesideBoard) {
        if (auto *view = panel->board()->findChild<CanvasView *>()) {
            QWidget *canvas = view->viewport();
            QWindow *handle = window->windowHandle();
            const auto at = [&](const QPoint &p) {
                return handle->mapFromGlobal(canvas->mapToGlobal(p));
            };
            QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, at(QPoint(120, 120)));
            for (int i = 1; i <= 12; ++i)
                QTest::mouseMove(handle, at(QPoint(120 + 25 * i, 120 + (i % 4) * 18 + 4 * i)));
            QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, at(QPoint(420, 168)));
            QTest::qWait(100);
            camera.save(window->grab().toImage(), name + QStringLiteral("_drawn"));
        }
    }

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
            QTest::qWait(300); // the pen menu goes
            // Raised hands: the empty list, the tip over the hand-up button, then the list.
            auto *handup = bar->findChild<QAbstractButton *>(QStringLiteral("btn_handup"));
            handup->setChecked(true);
            QTest::qWait(100);
            camera.save(window->grab().toImage(), QStringLiteral("ClassRoomWidget_handup_empty"));
            handup->setChecked(false);
            for (const char *id : { "s1", "s2" }) {
                RoomcoreTesting::receiveFromMember(QString::fromLatin1(id),
                                                   QStringLiteral("handup"), QStringLiteral("up"));
            }
            QTest::qWait(100);
            camera.save(window->grab().toImage(), QStringLiteral("ClassRoomWidget_handup_tip"));
            handup->setChecked(true);
            QTest::qWait(100);
            camera.save(window->grab().toImage(), QStringLiteral("ClassRoomWidget_handup_list"));
            handup->setChecked(false);
            shootMenusOfTheBar(camera, window, bar);
        }
    }
    if (shot.role == 0 && shot.seatsBesideBoard) {
        // The student's text menu beside the student's text button.
        if (auto *menu = window->findChild<StudentTextMenu *>()) {
            menu->show();
            QTest::qWait(50);
            camera.save(menu->grab().toImage(), QStringLiteral("StudentTextMenu"));
            menu->hide();
        }
    }
    if (shot.role == 1 && !shot.preview) {
        shootTeacherLists(camera, window,
                          QStringLiteral("ClassRoomWidget_") + QLatin1String(shot.name));
    }
    if (shot.role == 0 && shot.seatsBesideBoard) {
        window->showReconnecting(true);
        QTest::qWait(100);
        camera.save(window->grab().toImage(), QStringLiteral("ClassRoomWidget_reconnecting"));
        window->showReconnecting(false);
    }
    delete window;
    // The web pages the window gave up go with it, before the web engine's profile (at the
    // application's end) would find them still there.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    DpiUtil::init();
    ScreenshotSetup::installApplicationStyle(app);
    // The program's translation, as start-up loads it: tabs and buttons show their texts,
    // not their keys.
    ScreenshotSetup::installTranslations(app);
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
