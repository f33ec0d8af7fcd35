#include "Forms/ClassRoom/classroomwidget.h"
#include "ui_classroomwidget.h"

#include "Canvas/canvasconfig.h"
#include "Dialogs/AnswerSheetDialog/studentansersheetwidget.h"
#include "Dialogs/ChatDialog/chatentry.h"
#include "Dialogs/ChatDialog/chattabwidget.h"
#include "Dialogs/ChatDialog/chatuploads.h"
#include "Dialogs/MonitorDialog/monitordialog.h"
#include "Dialogs/SettingDialog/remembereddevicechoices.h"
#include "Forms/Board/board.h"
#include "Dialogs/ConfirmDialog/confirmdialog.h"
#include "Dialogs/ExitDialog/exitappconfirmdialog.h"
#include "Dialogs/ExitDialog/exitdialog.h"
#include "Dialogs/FenzInactiveDialog/fenzinactivedialog.h"
#include "Dialogs/ExitDialog/forceexittipdialog.h"
#include "Forms/ClassRoom/classroomoverwidget.h"
#include "Forms/ClassRoom/coursewarepreparation.h"
#include "Forms/ClassRoom/mainpanel.h"
#include "Forms/ClassRoom/teacherawayprompt.h"
#include "app/Controls/dpiutil.h"
#include "app/Controls/toastplacement.h"
#include "app/Global/windownames.h"
#include "app/Util/windowsmanager.h"
#include "managers/UserVideoManager/uservideomanager.h"
#include "roomcore/datacenter.h"
#include "roomcore/devicemonitor.h"
#include "roomcore/eventtracting.h"
#include "roomcore/globalmiscthread.h"
#include "roomcore/interactivemanagerbase.h"
#include "roomcore/localsetting.h"
#include "roomcore/pushanswersheetmanager.h"
#include "roomcore/roomconstants.h"
#include "roomcore/roomstatusmanager.h"
#include "roomcore/rtcenginebase.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/stagemanager.h"
#include "roomcore/studentmembermanager.h"
#include "roomcore/studentpushwebmanager.h"
#include "roomcore/teacherboardmanager.h"
#include "roomcore/teacherinteractivemanager.h"
#include "roomcore/teacherlocalvideomanager.h"
#include "roomcore/teachernotifymanager.h"
#include "roomcore/teacherpushwebmanager.h"
#include "roomcore/timermanager.h"
#include "roomcore/usermanager.h"
#include "utilcore/timeutil.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

#include <glog/logging.h>

#include <cmath>

namespace {

// The widest the class title may be in the title strip (96-dpi pixels): the strip's
// middle keeps room for the class time and the students online beside it.
constexpr int kTitleRoom = 300;

// The pseudo user under which the teacher's second camera stands on the stage.

constexpr int kTitleStripHeight = 32;

RtcEngineBase *engine()
{
    return RtcEngineManager::instance()->engine();
}

std::shared_ptr<ClassroomModel> classroomModel()
{
    return DataCenter::instance()->getClassroomModel();
}

// The window's courseware downloads, made on first use and living as long as the window.
CoursewarePreparation *coursewareOf(ClassRoomWidget *window, MainPanel *panel)
{
    auto *preparation
        = window->findChild<CoursewarePreparation *>(QString(), Qt::FindDirectChildrenOnly);
    if (!preparation)
        preparation = new CoursewarePreparation(
            panel, [window] { window->openClassroom(); }, window);
    return preparation;
}

// A clipboard text naming a local image file: "file:///" and one of the image suffixes.
bool isImageFileUrl(const QString &text)
{
    if (!text.startsWith(QLatin1String("file:///")))
        return false;
    for (const char *suffix : { ".jpg", ".jpeg", ".png", ".bmp" }) {
        if (text.endsWith(QLatin1String(suffix), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// The window's own questions have no parent (they keep their own look), yet open in the
// middle of the window they ask about, kept whole on its screen, not of the primary screen.
void placeOnWindow(QWidget *dialog, const QWidget *window)
{
    QRect place(QPoint(0, 0), dialog->size());
    place.moveCenter(window->frameGeometry().center());
    if (const QScreen *screen = window->screen()) {
        const QRect room = screen->availableGeometry();
        place.moveLeft(qBound(room.left(), place.left(), room.right() - place.width() + 1));
        place.moveTop(qBound(room.top(), place.top(), room.bottom() - place.height() + 1));
    }
    dialog->move(place.topLeft());
}

} // namespace

ClassRoomWidget::ClassRoomWidget(QWidget *parent)
    : TDialog(parent, true)
    , ui(new Ui::ClassRoomWidget)
{
    setObjectName(WindowName::ClassRoomWidget);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    // The sheet comes before the children: each child is then polished once, when the window
    // is shown, instead of again for every sheet set over it.
    setScaledQss(QStringLiteral(":/qss/ClassRoomWidget"));
    ui->setupUi(this);
    installEventFilter(this);
    // A preview that runs out closes like one the user closes.
    if (auto *board = findChild<Board *>(QStringLiteral("board")))
        connect(board, &Board::sigClosePreview, this, &ClassRoomWidget::sigClosePreview);

    m_inactiveDialog = new FenzInactiveDialog(nullptr);
    m_inactiveDialog->hide();

    initTitleBar();
    const auto model = classroomModel();
    m_preview = model && model->preview;

    if (!UserManager::isTeacherRole() || m_preview) {
        ui->btn_record->hide();
        ui->local_time->hide();
    }
    if (!UserManager::isTeacherRole()) {
        ui->btn_camera->hide();
        ui->btn_camera_more->hide();
        ui->btn_mic->hide();
        ui->btn_mic_more->hide();
    }
    ui->btn_record->hide();
    ui->btn_monitor->hide();
    ui->leftPanel->hide();
    ui->centerPanel->hide();
    ui->rightPanel->hide();

    ui->btn_mic->setToolTip(tr("mute microphone"));
    ui->btn_camera->setToolTip(tr("close camera"));

    if (UserManager::isStudentRole()) {
        m_classOverWidget = new ClassRoomOverWidget(this);
        m_classOverWidget->hide();
        m_classOverWidget->setGeometry(rect());
        connect(RoomStatusManager::instance(), &RoomStatusManager::sigClassOver, this,
                &ClassRoomWidget::showClassOver, Qt::QueuedConnection);
        connect(m_classOverWidget, &ClassRoomOverWidget::sigClickLeave, this,
                &ClassRoomWidget::sigQuitClass);
        // The teacher left (or his program ended and did not come back in time): the
        // student is asked whether to wait for him or to leave.
        m_teacherAway = new TeacherAwayPrompt(this);
        StudentMemberManager *members = StudentMemberManager::instance();
        connect(members, &MemberManagerBase::memberRemove, this, [this](const QString &userId) {
            if (!m_exiting && !m_classOverWidget->isVisible())
                m_teacherAway->onMemberRemove(userId);
        });
        connect(members, &MemberManagerBase::memberAdd, m_teacherAway,
                &TeacherAwayPrompt::onMemberAdd);
        connect(m_teacherAway, &TeacherAwayPrompt::sigLeave, this, &ClassRoomWidget::leaveByChoice);
        // The teacher switched our microphone from the roster: say so over the board.
        connect(StudentMemberManager::instance(), &MemberManagerBase::sigShowMicToast, this,
                [](int state) {
                    showToast(state == 1 ? tr("The teacher turned your microphone on")
                                         : tr("The teacher muted your microphone"));
                });
        // And the camera, from the camera button on our tile.
        connect(StudentMemberManager::instance(), &MemberManagerBase::sigShowCameraToast, this,
                [](int state) {
                    showToast(state == 1 ? tr("The teacher turned your camera on")
                                         : tr("The teacher turned your camera off"));
                });
    }
    // The chat button, for everyone whose main panel has no chat column (the teacher's
    // column stands beside the board when the seats are above it): a teacher with the seats
    // beside the board had no way to read or write the chat.
    if (!findChild<ChatTabWidget *>(QStringLiteral("chatTabWidget")))
        m_chatEntry = new ChatEntry(this);
    // A student answers on her card with her chat open: the chat panel steps aside.
    if (auto *card = findChild<StudentAnserSheetWidget *>(); card && m_chatEntry)
        m_chatEntry->keepClear(card);
    setFocusModeButtonVisible(LocalSetting::instance()->isFocusMode());

    connectTitleBar();

    m_reconnectTimer.setSingleShot(true);
    connect(&m_reconnectTimer, &QTimer::timeout, this, &ClassRoomWidget::onReconnectTimeout);
    connect(&m_clockTimer, &QTimer::timeout, this, &ClassRoomWidget::onClockTick);

    setScaledMinimumSize(1160, 675);
    setTopMargins(false);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.left() + (area.width() - width()) / 2,
             area.top() + (area.height() - height()) / 2);
    }
}

ClassRoomWidget::~ClassRoomWidget()
{
    leaveReconnecting();
    GlobalMiscThread::instance()->stopAllTask();
    emit sigStopSync();
    delete ui;
    delete m_deviceMonitor;
    delete m_monitorDialog;
    delete m_inactiveDialog;
}

void ClassRoomWidget::setClassTitle(const QString &title)
{
    // Cut, with an ellipsis, only a title wider than its room in the middle of the strip;
    // the whole title is then the label's tool-tip.
    ui->title->ensurePolished();
    const QString shown = ui->title->fontMetrics().elidedText(title, Qt::ElideRight,
                                                              int(kTitleRoom * DpiUtil::factor()));
    ui->title->setText(shown);
    ui->title->setToolTip(shown == title ? QString() : title);
    ui->title->show();
}

QString ClassRoomWidget::classTitle() const
{
    return ui->title->text();
}

void ClassRoomWidget::showClassroom()
{
    LOG(INFO) << "showClassroom";
    QGuiApplication::setQuitOnLastWindowClosed(false);
    LOG(INFO) << "start resize window";
    onWindowsResize();
    CanvasConfig::instance()->setLayoutReady(true);
    LOG(INFO) << "finish resize window";
    prepareCoursewarePackage();
}

// The slide deck first, behind the main panel's loading page; the classroom opens once it
// is ready, skipped or absent.
void ClassRoomWidget::prepareCoursewarePackage()
{
    coursewareOf(this, ui->widget_2)->prepareDeck();
}

// The web-page packages and, for the teacher, the music, in the background.
void ClassRoomWidget::checkH5Resouce()
{
    LOG(INFO) << "checkH5Resouce";
    coursewareOf(this, ui->widget_2)->prepareWebPackages(UserManager::isTeacherRole());
}

void ClassRoomWidget::openClassroom()
{
    checkH5Resouce();
    const bool teacher = UserManager::isTeacherRole();
    if (teacher) {
        ui->btn_record->show();
        ui->btn_monitor->show();
    }
    ui->leftPanel->show();
    ui->centerPanel->show();
    ui->rightPanel->show();

    UserVideoManager::instance()->onStreamAdd(UserManager::instance()->userId());
    RtcEngineBase *rtc = engine();
    if (rtc) {
        rtc->enableJoinFeatureA(true);
        rtc->enableJoinFeatureB(true);
    }
    if (!m_preview)
        UserVideoManager::instance()->refreshSubscriptions();
    if (rtc) {
        rtc->setSecondaryUserId(QString(room::secondCameraUserId));
        rtc->setSpeakerSwitch(false);
    }
    RememberedDeviceChoices::apply(rtc);

    static bool synced = false;
    if (!synced) {
        synced = true;
        QTimer::singleShot(1000, this, [this] {
            // A classroom left in the meantime restores nothing (the deck would open a
            // web page for a window that is gone).
            if (m_exiting || !isVisible())
                return;
            StageManager::instance()->syncInfo();
            RoomStatusManager::instance()->syncStatus();
            startDeviceMonitor();
        });
    }
    connect(StageManager::instance(), &StageManager::sigStageInit, this,
            &ClassRoomWidget::resendStageUp, Qt::UniqueConnection);

    if (teacher) {
        TeacherPushWebManager::instance()->syncInfo();
        TeacherInteractiveManager::instance()->syncInfo();
        TeacherNotifyManager::instance()->syncInfo();
        TeacherBoardManager::instance()->initPPTAuth();
    } else {
        StudentPushWebManager::instance()->syncInfo();
    }
    TimerManager::instance()->syncInfo();
    PushAnswerSheetManager::instance()->syncStatus();

    const auto model = classroomModel();
    if (teacher && !m_preview) {
        emit sigStartRecord();
        m_clockTimer.start(1000);
        onClockTick();
        if (rtc && model && LocalSetting::instance()->isMixoutputEnabled(model->liveId))
            rtc->enableMixOutput(true);
    } else if (UserManager::isStudentRole()) {
        QTimer::singleShot(3000, this, [this] {
            StudentMemberManager::instance()->tryToGoOnStage();
            const auto room = classroomModel();
            if (!room)
                return;
            if (room->treasureEffectPending
                || !LocalSetting::instance()->isEffectPlayed(room->liveId)) {
                ui->widget_2->showTreasureEffect();
                LocalSetting::instance()->setEffectPlayed(room->liveId, true);
                room->treasureEffectPending = false;
            }
        });
    }
    emit UserVideoManager::instance()->sigJoinedClassroom();
    emit sigClassroomOpened();
}

QWidget *ClassRoomWidget::boardArea() const
{
    return ui->centerPanel;
}

void ClassRoomWidget::setForeground()
{
    LOG(INFO) << "setForeground";
    if (m_isMax)
        showMaximized();
    else
        showNormal();
    // Brought to the front without staying on top.
    raise();
    activateWindow();
}

void ClassRoomWidget::onClose()
{
    if (m_preview) {
        LOG(INFO) << "close preview class room";
        emit sigClosePreview();
        return;
    }
    if (!confirmExit())
        return;
    QGuiApplication::setQuitOnLastWindowClosed(true);
    LOG(INFO) << "close class room";
    leaveReconnecting();
    emit sigLeaveClassroom();
    reject();
}

void ClassRoomWidget::closeEvent(QCloseEvent *event)
{
    if (m_preview) {
        LOG(INFO) << "close preview class room by taskbar";
        emit sigClosePreview();
        event->ignore();
        return;
    }
    // While the forced-exit notice is up the notice ends the window, after the session
    // has been told to leave; closing it now would skip that.
    if (m_exiting) {
        event->ignore();
        return;
    }
    // A window never shown has nothing to ask.
    if (!isVisible()) {
        event->accept();
        return;
    }
    if (!confirmExit()) {
        event->ignore();
        return;
    }
    LOG(INFO) << "close class room by taskbar";
    QGuiApplication::setQuitOnLastWindowClosed(true);
    emit sigLeaveClassroom();
    event->accept();
}

bool ClassRoomWidget::confirmExit()
{
    bool askTeacher = !UserManager::isStudentRole();
    if (!askTeacher) {
        ExitDialog dialog(nullptr, false);
        placeOnWindow(&dialog, this);
        const int result = dialog.exec();
        if (result == 0)
            return false;
        if (result == 3) {
            EventTracting::sendEvent(QStringLiteral("LiveUserClickExit"), 2,
                                     UserManager::instance()->userId(), 2, 2, QString());
        } else {
            askTeacher = true;
        }
    }
    if (askTeacher) {
        ExitDialog dialog(nullptr, true);
        placeOnWindow(&dialog, this);
        const int result = dialog.exec();
        if (result == 0)
            return false;
        if (result == 3) {
            TeacherLocalVideoManager::instance()->pauseIfPlaying();
        } else if (result == 1) {
            ExitAppConfirmDialog confirm(nullptr);
            placeOnWindow(&confirm, this);
            if (confirm.exec() != 1)
                return false;
            emit sigQuitClass();
        }
    }
    if (m_monitorShown && m_monitorDialog) {
        m_monitorDialog->hideMonitor();
        m_monitorShown = false;
        ui->btn_monitor->setChecked(false);
    }
    return true;
}

void ClassRoomWidget::showErrorTipAndExit(const QString &tip)
{
    leaveReconnecting();
    if (m_exiting)
        return;
    const QString text = tip.isEmpty() ? tr("disconnected from the classroom") : tip;
    m_exiting = true;
    if (m_teacherAway)
        m_teacherAway->dismiss();
    if (m_deviceMonitor)
        m_deviceMonitor->stop();
    QGuiApplication::setQuitOnLastWindowClosed(false);
    auto *notice = new ForceExitTipDialog(text, nullptr);
    notice->setModal(true);
    placeOnWindow(notice, this);
    QPointer<ClassRoomWidget> self(this);
    notice->exec();
    if (!self)
        return;
    emit sigLeaveClassroom();
    QGuiApplication::setQuitOnLastWindowClosed(true);
    reject();
}

void ClassRoomWidget::showClassOver()
{
    LOG(INFO) << "showClassOver";
    if (!UserManager::isStudentRole() || !m_classOverWidget)
        return;
    // The class is over: a question whether to wait for the teacher means nothing now.
    if (m_teacherAway)
        m_teacherAway->dismiss();
    m_classOverWidget->setGeometry(rect());
    m_classOverWidget->show();
    m_classOverWidget->raise();
}

bool ClassRoomWidget::isInTitleStrip(const QPoint &pos) const
{
    return pos.y() <= kTitleStripHeight * DpiUtil::factor();
}

// The window moves by its title strip while it is not maximised.
bool ClassRoomWidget::hittstTitlebar(const QPoint &pos)
{
    return !m_isMax && isInTitleStrip(pos);
}

void ClassRoomWidget::setTopMargins(bool maximised)
{
    const double s = DpiUtil::factor();
    const int one = maximised ? 0 : static_cast<int>(std::ceil(s));
    const int top = maximised ? 0 : static_cast<int>(std::ceil(7 * s));
    ui->verticalLayout->setContentsMargins(one, top, one, one);
}

void ClassRoomWidget::onWindowsResize()
{
    setTopMargins(!m_isMax);
    if (m_isMax)
        showNormal();
    else
        showMaximized();
    m_isMax = !m_isMax;
}

void ClassRoomWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (isInTitleStrip(event->pos())) {
        onWindowsResize();
        event->accept();
        return;
    }
    QDialog::mouseDoubleClickEvent(event);
}

void ClassRoomWidget::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_V && event->modifiers() == Qt::ControlModifier) {
        if (RoomStatusManager::instance()->isWhiteBoardMode())
            pasteImage();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ClassRoomWidget::pasteImage()
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    const QImage image = clipboard->image();
    const QString text = clipboard->text();
    if (!image.isNull()) {
        const auto stamp = static_cast<quint32>(getNowMilliSecondTime() & 0xFFFFFFFF);
        const QString path = m_tempDir.filePath(QStringLiteral("%1.jpg").arg(stamp));
        if (image.save(path, "JPG"))
            ChatUploads::request(path, nullptr);
        return;
    }
    if (isImageFileUrl(text))
        ChatUploads::request(QUrl(text).toLocalFile(), nullptr);
}

bool ClassRoomWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this && event->type() == QEvent::WindowStateChange && isMinimized()) {
        QWidget *player = WindowsManager::findWidget(WindowName::AudioPlayerDialog);
        if (player && player->isVisible())
            player->showMinimized();
    }
    return QDialog::eventFilter(watched, event);
}

void ClassRoomWidget::resizeEvent(QResizeEvent *event)
{
    if (m_classOverWidget)
        m_classOverWidget->setGeometry(rect());
    if (m_chatEntry) {
        const int margin = static_cast<int>(20 * DpiUtil::factor());
        m_chatEntry->move(width() - m_chatEntry->width() - margin,
                          height() - m_chatEntry->height() - margin);
    }
    QDialog::resizeEvent(event);
}

void ClassRoomWidget::showEvent(QShowEvent *event)
{
    setAttribute(Qt::WA_Mapped);
    QDialog::showEvent(event);
}
