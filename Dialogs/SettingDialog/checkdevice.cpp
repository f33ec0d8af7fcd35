/*
 * Fills the device lists from the engine and carries the user's choices back to the engine, the
 * settings and the room. The refresh methods rebuild the combo boxes, and the currentIndexChanged
 * handlers act on a choice. Both run through the same Qt signal, so `initialised` and
 * `audioRefreshing` tell the page's own filling from the user's action. Changes from outside
 * arrive by the engine's audio signal, the camera poll timer and the room's member signals, and
 * end in the same refresh methods. m_teacher is read once in the constructor and decides which
 * lists, entries and panels apply.
 */
#include "Dialogs/SettingDialog/checkdevice.h"

#include "app/Controls/dpiutil.h"
#include "app/Controls/toastplacement.h"
#include "app/Global/windownames.h"
#include "app/Util/commonhelper.h"
#include "app/Util/windowsmanager.h"
#include "Dialogs/SettingDialog/camerapreview.h"
#include "Dialogs/SettingDialog/cameralists.h"
#include "Dialogs/SettingDialog/checkdeviceform.h"
#include "Forms/ClassRoom/classroomwidget.h"
#include "managers/UserVideoManager/uservideomanager.h"

#include "roomcore/classroommodel.h"
#include "roomcore/datacenter.h"
#include "roomcore/eventtracting.h"
#include "roomcore/localsetting.h"
#include "roomcore/membermanager.h"
#include "roomcore/roomconstants.h"
#include "roomcore/roomstatusmanager.h"
#include "roomcore/rtcenginebase.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/rtceventlistener.h"
#include "roomcore/stagemanager.h"
#include "roomcore/studentmembermanager.h"
#include "roomcore/usermanager.h"
#include "stavelog/stavelog.h"
#include "utilcore/pathutil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QIcon>
#include <QJsonObject>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRect>

#include <glog/logging.h>

namespace {

// These stand in the combo boxes as item data where a device id would be, so each handler has to
// sort them out before it passes the data to the engine.
const QString kDisable = QStringLiteral("disable");
const QString kNoDevice = QStringLiteral("no_device");

RtcEngineBase *engine()
{
    return RtcEngineManager::instance()->engine();
}

QString secondCameraId()
{
    return QString(room::secondCameraUserId);
}

QString ownId()
{
    return UserManager::instance()->userId();
}

bool isScreenShareMode()
{
    return RoomStatusManager::instance()->isScreenShareMode();
}

qint64 liveId()
{
    const std::shared_ptr<ClassroomModel> model = DataCenter::instance()->getClassroomModel();
    // Without a classroom model the id is 0, and the mix output setting is then read and stored
    // under 0.
    return model ? model->liveId : 0;
}

// The click report of a check box of this page.
void reportClick(const QString &event, bool checked)
{
    QJsonObject fields;
    fields.insert(QStringLiteral("button_name"),
                  checked ? QStringLiteral("勾选") : QStringLiteral("取消勾选"));
    fields.insert(QStringLiteral("page_name"), QStringLiteral("设置窗口"));
    Stavelog::instance()->report(event, jsonToString(fields));
}

// The own camera reported to the class: 1 on, -1 off.
void reportOwnCamera(int state)
{
    if (RoomManagerBase::isTeacherRole())
        MemberManager::instance()->updateCamera(ownId(), state);
    else
        StudentMemberManager::instance()->updateCamera(state);
}

QString dataOf(const QComboBox *combo)
{
    return combo->currentData().toString();
}

// A device id, not one of the page's own entries.
bool isDeviceId(const QString &data)
{
    // Empty data also covers a combo box with no current entry, since currentData() is then an
    // invalid variant.
    return !data.isEmpty() && data != kDisable && data != kNoDevice;
}

} // namespace

CheckDevice::CheckDevice(QWidget *parent)
    : TWidget(parent)
    , ui(std::make_unique<CheckDeviceForm>())
{
    LOG(INFO) << "[CheckDevice] open device check dialog";
    setObjectName(QStringLiteral("CheckDevice"));
    m_teacher = RoomManagerBase::isTeacherRole();
    ui->setupUi(this);

    ui->btn_speaker_test->setIcon(
        QIcon(QStringLiteral(":/livetitlebar/res/default/livetitlebar/test_speaker.png")));
    ui->btn_speaker_test->setIconSize(QSize(px(20), px(20)));

    LocalSetting *settings = LocalSetting::instance();
    ui->btn_main_mirror->setChecked(settings->isMainCameraMirror());
    ui->btn_minor_mirror->setChecked(settings->isMinorCameraMirror());
    ui->check_nc->setChecked(settings->isTarvinNcEnabled());

    setStyleSheet(scaleStyleSheetPx(readStyleSheetFile(QStringLiteral(":/qss/CheckDevice")),
                                    DpiUtil::factor()));
    ui->progressBar->setValue(0);
    ui->progressBar->setTextVisible(false);
    ui->check_minor->setVisible(!isScreenShareMode()
                                && !RoomStatusManager::instance()->airplayMirroring);

    m_speakerTestTimer.setSingleShot(true);
    m_focusLockTimer.setSingleShot(true);
    // Ends the speaker test: the button comes back even if the engine has gone, and the sound is
    // stopped if it is still playing.
    connect(&m_speakerTestTimer, &QTimer::timeout, this, [this] {
        ui->btn_speaker_test->setEnabled(true);
        if (RtcEngineBase *rtc = engine())
            rtc->stopEffectFile();
    });
    connect(&m_focusLockTimer, &QTimer::timeout, this,
            [this] { ui->check_focus_mode->setEnabled(true); });

    // The handlers are connected before the lists are filled, so initDevices has to hold them off
    // with `initialised`. The camera count is taken before polling starts, so the first poll does
    // not see the cameras already listed as a change.
    connectForm();
    connectDeviceSignals();
    initDevices();
    applyRoleSettings();
    m_knownCameras = cameraCount();
    cameraPollTimer.start(m_timings.cameraPollMs);
}

CheckDevice::~CheckDevice()
{
    LOG(INFO) << "[CheckDevice] close device check dialog";
    cameraPollTimer.stop();
    ui->second_camera->stopPreview();
    // An active timer means that the test sound was started and not yet stopped; its timeout will
    // no longer come to do it.
    if (m_speakerTestTimer.isActive()) {
        if (RtcEngineBase *rtc = engine())
            rtc->stopEffectFile();
    }
}

void CheckDevice::connectForm()
{
    // currentIndexChanged is overloaded in Qt 5, so the int form has to be named. It fires for
    // changes made by code as well as by the user.
    const auto changed = QOverload<int>::of(&QComboBox::currentIndexChanged);
    connect(ui->combo_camera, changed, this, &CheckDevice::on_combo_camera_currentIndexChanged);
    connect(ui->combo_camera_2, changed, this, &CheckDevice::on_combo_camera_2_currentIndexChanged);
    connect(ui->combo_microphone, changed, this,
            &CheckDevice::on_combo_microphone_currentIndexChanged);
    connect(ui->combo_speaker, changed, this, &CheckDevice::on_combo_speaker_currentIndexChanged);
    connect(ui->btn_speaker_test, &QPushButton::clicked, this,
            &CheckDevice::on_btn_speaker_test_clicked);
    // The check boxes use clicked, which setChecked does not emit. The page can therefore set them
    // from settings or room state without running their handlers.
    connect(ui->check_minor, &QCheckBox::clicked, this, &CheckDevice::on_check_minor_clicked);
    connect(ui->btn_main_mirror, &QCheckBox::clicked, this,
            &CheckDevice::on_btn_main_mirror_clicked);
    connect(ui->btn_minor_mirror, &QCheckBox::clicked, this,
            &CheckDevice::on_btn_minor_mirror_clicked);
    connect(ui->check_nc, &QCheckBox::clicked, this, &CheckDevice::on_check_nc_clicked);
    connect(ui->check_mixoutput, &QCheckBox::clicked, this,
            &CheckDevice::on_check_mixoutput_clicked);
    connect(ui->check_screen_gdi, &QCheckBox::clicked, this,
            &CheckDevice::on_check_screen_gdi_clicked);
    connect(ui->check_focus_mode, &QCheckBox::clicked, this,
            &CheckDevice::on_check_focus_mode_clicked);
    connect(&cameraPollTimer, &QTimer::timeout, this, &CheckDevice::onCheckCameraDevice);
}

void CheckDevice::connectDeviceSignals()
{
    // The engine is looked up once here; if there is none at this point, the page gets no audio
    // device changes.
    if (RtcEngineBase *rtc = engine())
        connect(rtc, &RtcEngineBase::sigAudioDeviceChange, this, &CheckDevice::onAudioDeviceChange);
    RtcEventListener *listener = RtcEngineManager::instance()->listener();
    connect(listener, &RtcEventListener::sigRealAudioLevelChanged, this,
            &CheckDevice::onAudioLevelChanged);
    // The room's word on the own camera (on after "Disable", off from the title bar) comes
    // after the choice: the list follows it.
    MemberManagerBase *members = m_teacher
        ? static_cast<MemberManagerBase *>(MemberManager::instance())
        : StudentMemberManager::instance();
    connect(members, &MemberManagerBase::cameraChanged, this, &CheckDevice::onCameraChanged);
    if (m_teacher) {
        connect(MemberManager::instance(), &MemberManagerBase::initDeviceStatus, this,
                &CheckDevice::initDevices);
        connect(listener, &RtcEventListener::sigGroupVideoEvent, this,
                &CheckDevice::onGroupVideoEvent);
    } else {
        connect(StudentMemberManager::instance(), &MemberManagerBase::initDeviceStatus, this,
                &CheckDevice::initDevices);
    }
}

void CheckDevice::onCameraChanged(const QString &userId)
{
    // While a list is being filled the flag is false, so a room message that arrives in the middle
    // does not start a second refresh inside the first.
    if (initialised && userId == ownId())
        refreshCameraList();
}

// Runs at construction and again on each initDeviceStatus signal. The cameras come last because
// refreshCameraList sets `initialised` back to true at its end; microphones or speakers filled
// after it would be taken for the user's choice.
void CheckDevice::initDevices()
{
    initialised = false;
    refreshMicrophoneList();
    refreshSpeakerList();
    refreshCameraList();
    RtcEngineBase *rtc = engine();
    if (m_teacher && !isScreenShareMode() && rtc) {
        const QString minor = dataOf(ui->combo_camera_2);
        // A second camera already on the stage is not selected again. The disabled check box
        // stands for fewer than two cameras, as refreshCameraList sets it.
        if (ui->check_minor->isEnabled()
            && !StageManager::instance()->isUserStageUp(secondCameraId()) && isDeviceId(minor))
            rtc->selectCamera(minor, false);
        if (rtc->cameraList().size() >= 2)
            ui->second_camera->startPreview(secondCameraId());
    }
    initialised = true;
}

void CheckDevice::applyRoleSettings()
{
    const QList<QWidget *> teacherOnly = { ui->btn_main_mirror, ui->group_second,
                                           ui->camera_preview, ui->area_mix, ui->group_screen_gdi };
    for (QWidget *widget : teacherOnly)
        widget->setVisible(m_teacher);
    ui->focus_mode_panel->setVisible(!m_teacher);
    LocalSetting *settings = LocalSetting::instance();
    if (m_teacher) {
        ui->second_camera->setMirror(settings->isMinorCameraMirror());
        ui->check_screen_gdi->setChecked(settings->isGdiScreenShare());
        ui->check_minor->setChecked(StageManager::instance()->isUserStageUp(secondCameraId()));
        ui->check_mixoutput->setChecked(settings->isMixoutputEnabled(liveId()));
        setScaledFixedSize(400, 610);
    } else {
        setScaledFixedSize(400, 480);
        ui->check_focus_mode->setChecked(settings->isFocusMode());
        showFocusModeTip(settings->isFocusMode());
        // The filter sees clicks on the box while it is locked, when the box itself emits nothing.
        ui->check_focus_mode->installEventFilter(this);
    }
}

// Rebuilds both camera lists and the controls that depend on them. clear(), the first addItem()
// and setCurrentIndex() can all emit currentIndexChanged, and those handlers call this method
// again, so `initialised` stays false until the end. Each way out has to set it back to true, or
// later choices would be ignored.
void CheckDevice::refreshCameraList()
{
    initialised = false;
    ui->combo_camera->clear();
    ui->combo_camera_2->clear();
    RtcEngineBase *rtc = engine();
    const QVector<RtcDeviceInfo> cameras = rtc ? rtc->cameraList() : QVector<RtcDeviceInfo>();
    LocalSetting *settings = LocalSetting::instance();
    if (cameras.isEmpty()) {
        // The combo box still gets an entry, with data that isDeviceId rejects. The stored second
        // camera is cleared, while the stored main camera is left as it is.
        ui->combo_camera->addItem(tr("No Camera"), kNoDevice);
        ui->check_minor->setChecked(false);
        ui->check_minor->setEnabled(false);
        ui->btn_main_mirror->setEnabled(false);
        ui->btn_minor_mirror->setEnabled(false);
        settings->setLastMinorCamera(QString());
        EventTracting::sendClientcommonEvent(QStringLiteral("LiveCamUnavailable"), QString());
        initialised = true;
        return;
    }
    const int count = cameras.size();
    // With a single camera there is no second one to show: the stored choice is dropped, the
    // second camera leaves the stage if it was there, and its video and preview stop.
    if (m_teacher && count == 1) {
        settings->setLastMinorCamera(QString());
        ui->check_minor->setChecked(false);
        if (StageManager::instance()->isUserStageUp(secondCameraId())) {
            StageManager::instance()->userStageDown(secondCameraId());
            UserVideoManager::instance()->stopSelfVideo(false);
        }
        ui->second_camera->stopPreview();
    }
    ui->check_minor->setEnabled(count > 1);

    // The lambda can use rtc without a test, because a null engine gives an empty list and has
    // returned above.
    const CameraLists lists = CameraLists::choose(
        cameras, settings->getLastCamera(), settings->getLastMinorCamera(), m_teacher,
        [rtc](const QString &id) { return rtc->isDeviceCameraChanged(id); });
    mainCameraIndex.clear();
    minorCameraIndex.clear();
    for (const RtcDeviceInfo &camera : lists.main) {
        // count() before addItem is the row the camera is about to get, so the maps lead from
        // camera id to row.
        mainCameraIndex.insert(camera.id, ui->combo_camera->count());
        ui->combo_camera->addItem(camera.name, camera.id);
    }
    for (const RtcDeviceInfo &camera : lists.minor) {
        minorCameraIndex.insert(camera.id, ui->combo_camera_2->count());
        ui->combo_camera_2->addItem(camera.name, camera.id);
    }
    if (m_teacher)
        ui->combo_camera->addItem(tr("Disable"), kDisable);

    if (m_teacher) {
        ui->btn_minor_mirror->setEnabled(count > 1);
        // Row 0 is the fallback if the wanted id is not in the list.
        if (count > 1)
            ui->combo_camera_2->setCurrentIndex(minorCameraIndex.value(lists.lastMinor, 0));
    }
    // The room hears of a camera switched off only when its own message comes back; the
    // empty last camera says it at once.
    const bool switchedOff = m_teacher && settings->getLastCamera().isEmpty();
    // With cameras A, B and C and B as the second, a teacher's main list is A, C, "Disable":
    // lists.main.size() is 2, the row of "Disable". A student's list has no such entry, so size
    // equals count and -1 leaves the box without a selection.
    if (switchedOff || MemberManagerBase::current()->isDeviceOff(ownId(), true)) {
        // The entry after the last camera: "Disable" for a teacher, none for a student.
        ui->combo_camera->setCurrentIndex(
            lists.main.size() < ui->combo_camera->count() ? lists.main.size() : -1);
        ui->btn_main_mirror->setEnabled(false);
    } else {
        ui->combo_camera->setCurrentIndex(mainCameraIndex.value(lists.last, 0));
        ui->btn_main_mirror->setEnabled(true);
    }
    initialised = true;
}

// Does not guard its own signals: the caller must have `initialised` false or `audioRefreshing`
// true. Otherwise the first entry added would already reach the handler, which selects that
// microphone and unmutes it.
void CheckDevice::refreshMicrophoneList()
{
    ui->combo_microphone->clear();
    RtcEngineBase *rtc = engine();
    const QVector<RtcDeviceInfo> microphones
        = rtc ? rtc->microphoneList() : QVector<RtcDeviceInfo>();
    if (microphones.isEmpty()) {
        ui->combo_microphone->addItem(tr("No Microphone"), kNoDevice);
        EventTracting::sendClientcommonEvent(QStringLiteral("LiveMicrophoneUnavailable"),
                                             QString());
        return;
    }
    int currentRow = 0;
    for (const RtcDeviceInfo &microphone : microphones) {
        if (microphone.id == rtc->getCurrentMicrophone())
            currentRow = ui->combo_microphone->count();
        ui->combo_microphone->addItem(microphone.name, microphone.id);
    }
    if (m_teacher)
        ui->combo_microphone->addItem(tr("Disable"), kDisable);

    MemberManagerBase *members = MemberManagerBase::current();
    bool off = members->isDeviceOff(ownId(), false);
    // While tutoring, the private microphone's state replaces the ordinary one instead of adding
    // to it.
    if (RoomStatusManager::instance()->isTutoring())
        off = members->getDevice(ownId()).privateMicrophone == -1;
    // Rows 0 to size - 1 are microphones, so size is the row of "Disable" in a teacher's list.
    // With two microphones that is row 2; a student's box has only two rows, and -1 shows nothing
    // selected.
    const int afterLast = microphones.size();
    if (off)
        ui->combo_microphone->setCurrentIndex(afterLast < ui->combo_microphone->count() ? afterLast
                                                                                        : -1);
    else if (rtc->isLocalAudioMuted())
        ui->combo_microphone->setCurrentIndex(m_teacher ? afterLast : 0);
    else
        ui->combo_microphone->setCurrentIndex(currentRow);
}

// Needs the same guard from its caller as refreshMicrophoneList. If the engine's current speaker
// is not in the list, the first one is shown.
void CheckDevice::refreshSpeakerList()
{
    ui->combo_speaker->clear();
    RtcEngineBase *rtc = engine();
    const QVector<RtcDeviceInfo> speakers = rtc ? rtc->speakerList() : QVector<RtcDeviceInfo>();
    if (speakers.isEmpty()) {
        ui->combo_speaker->insertItem(0, tr("No Speaker"), kNoDevice);
        return;
    }
    int currentRow = 0;
    for (const RtcDeviceInfo &speaker : speakers) {
        if (speaker.id == rtc->getCurrentSpeaker())
            currentRow = ui->combo_speaker->count();
        ui->combo_speaker->addItem(speaker.name, speaker.id);
    }
    ui->combo_speaker->setCurrentIndex(currentRow);
}

// Acts on a main camera choice, then rebuilds the lists. "No Camera" data changes nothing in the
// engine.
void CheckDevice::on_combo_camera_currentIndexChanged(int)
{
    RtcEngineBase *rtc = engine();
    if (!initialised || !rtc)
        return;
    const QString data = dataOf(ui->combo_camera);
    if (data == kDisable) {
        ui->btn_main_mirror->setEnabled(false);
        rtc->closeCamera();
        reportOwnCamera(-1);
        // Stored before the refresh below, which reads the empty id as switched off and so keeps
        // "Disable" selected without waiting for the room.
        LocalSetting::instance()->setLastCamera(QString());
    } else if (isDeviceId(data)) {
        // The own video is stopped around the switch and started again after it, also when the
        // selection failed. A failure is reported as camera off for both roles; success is
        // reported here only for a teacher.
        UserVideoManager::instance()->stopSelfVideo(true);
        ui->btn_main_mirror->setEnabled(true);
        const bool selected = rtc->selectCamera(data, true);
        if (selected && m_teacher)
            reportOwnCamera(1);
        else if (!selected)
            reportOwnCamera(-1);
        UserVideoManager::instance()->startSelfVideo(true);
    }
    // Both lists are rebuilt from the stored cameras, because what one list offers a teacher
    // depends on the choice in the other.
    refreshCameraList();
}

void CheckDevice::on_combo_camera_2_currentIndexChanged(int)
{
    if (!initialised || isScreenShareMode() || !engine())
        return;
    const QString data = dataOf(ui->combo_camera_2);
    if (isDeviceId(data))
        switchMinorCamera(data);
    refreshCameraList();
}

// Moves the second camera to another device. The preview and, if the camera is on stage, its video
// are stopped before the engine switches and started after it. The engine is used without a test,
// so callers must check it first, as both do here.
void CheckDevice::switchMinorCamera(const QString &id)
{
    const bool onStage = ui->check_minor->isChecked();
    ui->second_camera->stopPreview();
    if (onStage)
        UserVideoManager::instance()->stopSelfVideo(false);
    engine()->selectCamera(id, false);
    ui->second_camera->startPreview(secondCameraId());
    if (onStage)
        UserVideoManager::instance()->startSelfVideo(false);
}

void CheckDevice::on_combo_microphone_currentIndexChanged(int)
{
    RtcEngineBase *rtc = engine();
    // Either flag means the page is filling the list itself, so the change must not reach the
    // engine.
    if (!initialised || audioRefreshing || !rtc)
        return;
    const QString data = dataOf(ui->combo_microphone);
    if (data == kDisable) {
        // onAudioLevelChanged ignores levels while no microphone is chosen, so the bar would
        // otherwise stay at its last value.
        ui->progressBar->setValue(0);
        if (m_teacher)
            rtc->muteLocalAudio(true);
        else
            StudentMemberManager::instance()->updateMicrophone(-1);
    } else if (isDeviceId(data)) {
        rtc->selectMicrophone(data);
        // Choosing a microphone also ends the mute that "Disable" set.
        rtc->muteLocalAudio(false);
    }
}

void CheckDevice::on_combo_speaker_currentIndexChanged(int)
{
    RtcEngineBase *rtc = engine();
    if (!initialised || audioRefreshing || !rtc)
        return;
    const QString data = dataOf(ui->combo_speaker);
    if (!isDeviceId(data))
        return;
    // As with the microphone, choosing a speaker also unmutes it.
    rtc->selectSpeaker(data);
    rtc->muteSpeaker(false);
}

void CheckDevice::on_btn_speaker_test_clicked()
{
    RtcEngineBase *rtc = engine();
    if (!rtc)
        return;
    const QString path
        = PathUtil::getBinDir() + QDir::separator() + QStringLiteral("award_sonud.mp3");
    // Stays disabled until m_speakerTestTimer fires, so a second test cannot start over a running
    // one.
    ui->btn_speaker_test->setEnabled(false);
    rtc->playEffectFile(path, 1, 0, 1.0);
    m_speakerTestTimer.start(m_timings.speakerTestMs);
}

void CheckDevice::on_check_minor_clicked(bool checked)
{
    if (!m_teacher)
        return;
    if (checked)
        StageManager::instance()->userStageUp(secondCameraId(), QRect(10, 20, 400, 300), 0);
    else
        StageManager::instance()->userStageDown(secondCameraId());
}

void CheckDevice::on_btn_main_mirror_clicked(bool checked)
{
    // The refresh takes no value, so the setting is stored before it is called.
    LocalSetting::instance()->setMainCameraMirror(checked);
    UserVideoManager::instance()->refreshSelfVideoMirror();
}

void CheckDevice::on_btn_minor_mirror_clicked(bool checked)
{
    LocalSetting::instance()->setMinorCameraMirror(checked);
    // The preview on this page has a mirror flag of its own and is told directly.
    ui->second_camera->setMirror(checked);
    UserVideoManager::instance()->refreshSelfVideoMirror();
}

void CheckDevice::on_check_nc_clicked(bool checked)
{
    // Cancellation and suppression are switched together. The setting is stored even without an
    // engine, so the choice is not lost.
    if (RtcEngineBase *rtc = engine()) {
        if (checked) {
            rtc->enableNoiseCancellation();
            rtc->enableNoiseSuppression();
        } else {
            rtc->disableNoiseCancellation();
            rtc->disableNoiseSuppression();
        }
    }
    LocalSetting::instance()->setTarvinNcEnabled(checked);
}

void CheckDevice::on_check_mixoutput_clicked(bool checked)
{
    // Stored per live id, unlike the other switches on this page. The engine is told only for a
    // teacher.
    LocalSetting::instance()->setMixoutputEnabled(liveId(), checked);
    RtcEngineBase *rtc = engine();
    if (m_teacher && rtc)
        rtc->enableMixOutput(checked);
    reportClick(QStringLiteral("混音点击"), checked);
}

void CheckDevice::on_check_screen_gdi_clicked(bool checked)
{
    // Read by the screen capturer when a share starts.
    LocalSetting::instance()->setGdiScreenShare(checked);
    reportClick(QStringLiteral("GDI点击"), checked);
}

void CheckDevice::on_check_focus_mode_clicked(bool checked)
{
    EventTracting::sendClientcommonEvent(
        checked ? QStringLiteral("FocusmodeOn") : QStringLiteral("FocusmodeOff"), QString());
    LOG(INFO) << "focusMode change:" << checked;
    LocalSetting::instance()->setFocusMode(checked);
    showFocusModeTip(checked);
    // Seats are taken away and brought back with every switch: not more often than this.
    ui->check_focus_mode->setEnabled(false);
    // The timeout enables the box again; until then eventFilter answers clicks with a toast. The
    // new mode is already stored when the video manager and the room window hear of it.
    m_focusLockTimer.start(m_timings.focusSwitchLockMs);
    UserVideoManager::instance()->onFocusModeChanged(checked);
    // The class room window may not be open, in which case the rest of the switch still stands.
    if (auto *room = qobject_cast<ClassRoomWidget *>(
            WindowsManager::findWidget(WindowName::ClassRoomWidget))) {
        room->setFocusModeButtonVisible(checked);
        room->startDeviceMonitor();
    }
}

void CheckDevice::showFocusModeTip(bool on)
{
    ui->label_focus_mode_tip->setText(on ? tr("focus_mode_on") : tr("focus_mode_off"));
}

// A disabled check box emits no clicked, but its event filter still sees the mouse release, which
// is where the user can be told why nothing happens. The event is passed on to the base class in
// any case.
bool CheckDevice::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->check_focus_mode && event->type() == QEvent::MouseButtonRelease
        && !ui->check_focus_mode->isEnabled()) {
        showToast(tr("do not operate frequently"));
    }
    return TWidget::eventFilter(watched, event);
}

void CheckDevice::onAudioLevelChanged(const QString &userId, int level)
{
    // Levels of other members are dropped, and so are the own ones while the list shows "Disable"
    // or "No Microphone". Otherwise level 7 sets the bar to 70.
    if (userId != ownId() || !isDeviceId(dataOf(ui->combo_microphone)))
        return;
    // The engine's level runs 0 to 10; a bar given more than its maximum would keep
    // its old value.
    ui->progressBar->setValue(qBound(0, level * 10, 100));
}

void CheckDevice::onGroupVideoEvent(const QString &userId, rtc::MediaState state)
{
    // The group channel carries the second camera as its own member; the video events of
    // anyone else in it say nothing about the second camera's picture.
    if (userId != secondCameraId())
        return;
    // Status 0 lets the preview draw frames; -1 puts the placeholder up until a normal state
    // comes.
    ui->second_camera->onVideoStatusChanged(secondCameraId(),
                                            state == rtc::MediaStateNormal ? 0 : -1);
}

void CheckDevice::onAudioDeviceChange()
{
    // Blocks the microphone and speaker handlers during the refill, so a device being plugged in
    // does not select or unmute anything by itself. The camera lists are not touched.
    audioRefreshing = true;
    refreshMicrophoneList();
    refreshSpeakerList();
    audioRefreshing = false;
}

int CheckDevice::cameraCount() const
{
    const RtcEngineBase *rtc = engine();
    return rtc ? rtc->cameraList().size() : 0;
}

// Polls the number of cameras and acts when it differs from the last known one, for example from 2
// to 1 when a camera is unplugged.
void CheckDevice::onCheckCameraDevice()
{
    const int count = cameraCount();
    if (count == m_knownCameras)
        return;
    LOG(INFO) << "[CheckDevice] available camera changed";
    onCamereDeviceChange();
    // Takes the count read before the refresh, so a camera that comes or goes during the refresh
    // still shows up as a change at the next poll.
    m_knownCameras = count;
}

void CheckDevice::onCamereDeviceChange()
{
    LOG(INFO) << "[CheckDevice] camera device changed";
    // Has to come first: the checks below read the replacements from the combo boxes. The handlers
    // were held off while the lists were filled, so the engine has not been told yet.
    refreshCameraList();
    RtcEngineBase *rtc = engine();
    if (!rtc)
        return;
    // The lists show the replacement of a camera that went away; the engine follows them.
    const QString main = dataOf(ui->combo_camera);
    // If A was the main camera and only B is left, the box shows B while the engine still names A,
    // so B is selected. "Disable" is not a device id, so a camera that was switched off stays off.
    if (isDeviceId(main) && rtc->getCurrentMainCamera() != main) {
        UserVideoManager::instance()->stopSelfVideo(true);
        rtc->selectCamera(main, true);
        UserVideoManager::instance()->startSelfVideo(true);
    }
    if (!m_teacher || isScreenShareMode())
        return;
    const QString minor = dataOf(ui->combo_camera_2);
    // The box is enabled only with more than one camera. switchMinorCamera restarts the preview
    // and, if the camera is on stage, its video.
    if (isDeviceId(minor) && ui->check_minor->isEnabled() && rtc->getCurrentMinorCamera() != minor)
        switchMinorCamera(minor);
}
