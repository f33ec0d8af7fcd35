/*
 * Drives the device check wizard: a start view, then the speaker, microphone and camera pages in
 * turn, then a success or failure page whose outcome is posted to the server. The pages report
 * through sigCheckBegin and sigCheckResult, and updateControlbar() turns these into tab colours,
 * badges and the move to the next page. One index, 0 for speaker, 1 for microphone and 2 for
 * camera, serves tabs, badges, pages and the page stack alike. m_currentStep is 1 while checking
 * and 2 at the result; the join and close buttons ask for confirmation below 2. Leaving without
 * joining quits the program.
 */
#include "Dialogs/SettingDialog/checkdevicestepdialog.h"

#include "app/Controls/dpiutil.h"
#include "app/Controls/dropshadow.h"
#include "app/Controls/framedpanel.h"
#include "app/Controls/formhelpers.h"
#include "app/Controls/roundedpopup.h"
#include "app/Controls/windowdragger.h"
#include "app/Global/globalconstants.h"
#include "app/Util/systeminfo.h"
#include "Dialogs/SettingDialog/checkdevicecamera.h"
#include "Dialogs/SettingDialog/checkdevicemic.h"
#include "Dialogs/SettingDialog/checkdevicespeaker.h"
#include "Dialogs/SettingDialog/checkresultfailed.h"
#include "Dialogs/SettingDialog/checkresultsuccess.h"
#include "Dialogs/SettingDialog/devicecheckreport.h"
#include "Dialogs/ConfirmDialog/confirmdialog.h"

#include "roomcore/configmanager.h"
#include "roomcore/localsetting.h"
#include "roomcore/membermanagerbase.h"
#include "roomcore/roomconstants.h"
#include "roomcore/roomstatusmanager.h"
#include "roomcore/rtcenginebase.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/rtceventlistener.h"
#include "roomcore/servertime.h"
#include "roomcore/usermanager.h"
#include "roomcore/zrnetworkmanager.h"

#include <QApplication>
#include <QCameraInfo>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPushButton>
#include <QStackedWidget>
#include <QSysInfo>
#include <QUrl>
#include <QVBoxLayout>

#include <glog/logging.h>

namespace {

double factor()
{
    return DpiUtil::factor();
}

// Reads the resource once and keeps the unscaled text for the life of the process; the constructor
// scales it for each dialog it builds.
const QString &dialogStyleSheet()
{
    static const QString text = readStyleSheetFile(QStringLiteral(":/qss/CheckDeviceStepDialog"));
    return text;
}

// The cameras seen at the first poll ever; only their number is compared.
QList<QCameraInfo> &knownCameras()
{
    static QList<QCameraInfo> cameras;
    return cameras;
}
// Tells a camera list that was read and found empty from one not read yet. Like the list it
// outlives the dialog, so a wizard opened later compares with the last list seen.
bool camerasKnown = false;

RtcEngineBase *engine()
{
    return RtcEngineManager::instance()->engine();
}

void setStyleValue(QWidget *widget, const char *value)
{
    CheckDeviceBase::setStyleValue(widget, value);
}

} // namespace

// In join mode the dialog offers the join button and hides the close button; otherwise it is the
// other way round. The order matters: buildForm() creates the widgets styled here,
// buildStepPages() fills the page stack, and initConnection() needs the failure page to exist.
CheckDeviceStepDialog::CheckDeviceStepDialog(QWidget *parent, bool joinMode)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("CheckDeviceStepDialog"));
    // Only presses in the top strip count for dragging, 44 units scaled by the DPI factor: at a
    // factor of 1.5 that is y up to 66.
    new WindowDragger(this, [this](const QPoint &pos) { return pos.y() <= 44 * factor(); });
    buildForm();

    setFixedSize(px(888), px(542));
    m_closeButton->setVisible(!joinMode);
    m_closeButton->setFixedSize(px(30), px(30));
    m_lowDevice->hide();
    m_joinButton->setVisible(joinMode);
    setStyleValue(m_joinButton, "blue");
    setStyleValue(m_title, "tip_warning");
    setStyleValue(m_lowDevice, "tip_warning");
    m_checkView->hide();
    m_resultView->hide();

    // QDialog rejects itself on Escape, so this path ends the program too, without the question
    // the close button asks. After a join m_joined is set and nothing is quit.
    connect(this, &QDialog::rejected, this, [this]() {
        if (!m_joined)
            QCoreApplication::quit();
    });

    static const char *const badgeNames[3]
        = { "ic_status_speaker", "ic_status_mic", "ic_status_camera" };
    for (int kind = 0; kind < 3; ++kind) {
        setStyleValue(m_tabs[kind], "uncheck");
        m_badges[kind] = new QLabel(m_tabs[kind]);
        m_badges[kind]->setObjectName(QString::fromLatin1(badgeNames[kind]));
        // The badge sits outside any layout; 30 + 18 = 48 puts it flush with the bottom right
        // corner of its 48 wide tab.
        m_badges[kind]->setGeometry(px(30), px(30), px(18), px(18));
        setStyleValue(m_badges[kind], "normal");
        m_badges[kind]->hide();
    }

    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setAttribute(Qt::WA_TranslucentBackground);
    auto *frame = findChild<QWidget *>(QStringLiteral("frame"));
    addDropShadow(frame, QPointF(2, 2), QColor(0, 0, 0, int(0.9 * 255)), 10);
    // The panel as ":/qss/CheckDeviceStepDialog" draws it (#1E1A33, corners of 16 px): on a
    // plain X server the window is cut to it, its clear corners would show black.
    RoundedPopup::install(this, frame, px(16), QColor(0x1E, 0x1A, 0x33));

    buildStepPages();

    m_success = new CheckResultSuccess(m_results);
    m_failed = new CheckResultFailed(m_results);
    m_results->addWidget(m_success);
    m_results->addWidget(m_failed);
    // The order of the two addWidget() calls fixes the indexes updateControlbar() uses: 0 is
    // success, 1 is failure.
    m_results->setCurrentIndex(1);

    setStyleSheet(scaleStyleSheet(dialogStyleSheet()));
    initConnection();

    // Stays set while the wizard is open; the join and close handlers clear it early, and the
    // destructor clears it however the dialog ends.
    RoomStatusManager::instance()->setCheckingDevice(true);
    // Stamped when the wizard opens, not when it finishes, so a check that is skipped or broken
    // off counts as the last one too.
    LocalSetting::instance()->setLastDeviceCheckTime(ServerTime::instance()->getNowTime());
    // Qt would otherwise end the program when the wizard closes as the last window, even after a
    // join. The setting is application-wide and is not restored here, so from now on quitting
    // depends on explicit quit() calls.
    if (joinMode)
        QGuiApplication::setQuitOnLastWindowClosed(false);
}

CheckDeviceStepDialog::~CheckDeviceStepDialog()
{
    RoomStatusManager::instance()->setCheckingDevice(false);
}

// Builds the heading and, below it in one vertical layout, the start, check and result views. They
// share the space by being shown and hidden, so whoever shows one has to hide the others.
void CheckDeviceStepDialog::buildForm()
{
    QFrame *frame = buildPanelFrame(this, "verticalLayout");
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->setObjectName(QStringLiteral("verticalLayout_3"));
    frameLayout->setContentsMargins(px(28), px(28), px(28), px(28));

    auto *head = new QWidget(frame);
    head->setObjectName(QStringLiteral("head"));
    head->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *headRow = new QHBoxLayout(head);
    headRow->setObjectName(QStringLiteral("head_2"));
    headRow->setContentsMargins(0, 0, 0, 0);
    // This expanding spacer and its twin after the titles take up the free width, keeping the
    // titles towards the middle and the buttons at the right edge.
    headRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto *titles = new QVBoxLayout;
    titles->setObjectName(QStringLiteral("verticalLayout_7"));
    m_title = new QLabel(tr("设备检测"), head);
    m_title->setObjectName(QStringLiteral("lab_title"));
    m_title->setAlignment(Qt::AlignCenter);
    titles->addWidget(m_title);
    m_lowDevice = new QLabel(tr("（您的设备老旧，可能影响上课，建议更换设备！）"), head);
    m_lowDevice->setObjectName(QStringLiteral("lab_low_device"));
    m_lowDevice->setAlignment(Qt::AlignCenter);
    titles->addWidget(m_lowDevice);
    headRow->addLayout(titles);
    headRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // The caption offers to skip the check; updateControlbar() changes it to "join class" once all
    // three devices pass.
    m_joinButton = new QPushButton(tr("跳过检测"), head);
    m_joinButton->setObjectName(QStringLiteral("btn_join_class"));
    m_joinButton->setCursor(Qt::PointingHandCursor);
    headRow->addWidget(m_joinButton);
    m_closeButton = new QPushButton(head);
    m_closeButton->setObjectName(QStringLiteral("btn_close"));
    m_closeButton->setCursor(Qt::PointingHandCursor);
    headRow->addWidget(m_closeButton);
    frameLayout->addWidget(head);

    m_startView = buildStartView();
    frameLayout->addWidget(m_startView);
    m_checkView = buildCheckView();
    frameLayout->addWidget(m_checkView);

    m_resultView = new QWidget(frame);
    m_resultView->setObjectName(QStringLiteral("resultView"));
    auto *resultLayout = new QVBoxLayout(m_resultView);
    resultLayout->setObjectName(QStringLiteral("verticalLayout_5"));
    resultLayout->setContentsMargins(0, 0, 0, 0);
    m_results = new QStackedWidget(m_resultView);
    m_results->setObjectName(QStringLiteral("stack_result"));
    resultLayout->addWidget(m_results);
    frameLayout->addWidget(m_resultView, 0, Qt::AlignBottom);
}

// The view starts as a child of the dialog; adding it to the frame's layout in buildForm() makes
// the frame its parent, which then owns it.
QWidget *CheckDeviceStepDialog::buildStartView()
{
    auto *view = new QWidget(this);
    view->setObjectName(QStringLiteral("startView"));
    auto *layout = new QVBoxLayout(view);
    layout->setObjectName(QStringLiteral("verticalLayout_2"));
    layout->setContentsMargins(9, 55, 9, 95);
    layout->setSpacing(px(30));
    auto *icon = new QLabel(view);
    icon->setObjectName(QStringLiteral("ic_start"));
    icon->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    icon->setMinimumSize(20, 20);
    icon->setFixedSize(px(161), px(134));
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    layout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    auto *tip = new QLabel(tr("为了保证上课质量和互动体验，请优先进行设备检测"), view);
    tip->setObjectName(QStringLiteral("lab_start_tip"));
    tip->setAlignment(Qt::AlignCenter);
    layout->addWidget(tip, 0, Qt::AlignHCenter);
    auto *start = new QPushButton(tr("立即检测"), view);
    start->setObjectName(QStringLiteral("btn_start_check"));
    start->setCursor(Qt::PointingHandCursor);
    setStyleValue(start, "orange");
    layout->addWidget(start, 0, Qt::AlignHCenter);
    connect(start, &QPushButton::clicked, this, &CheckDeviceStepDialog::on_btn_start_check_clicked);
    return view;
}

// Builds the row of three tabs and the stack for the step pages. The tabs only show progress: no
// click is connected here, and they take no keyboard focus. The stack stays empty until
// buildStepPages() runs.
QWidget *CheckDeviceStepDialog::buildCheckView()
{
    auto *view = new QWidget(this);
    view->setObjectName(QStringLiteral("checkView"));
    auto *layout = new QVBoxLayout(view);
    layout->setObjectName(QStringLiteral("verticalLayout_4"));
    layout->setContentsMargins(0, 0, 0, 0);
    auto *tabs = new QWidget(view);
    tabs->setObjectName(QStringLiteral("widget"));
    auto *row = new QHBoxLayout(tabs);
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(8);
    row->setContentsMargins(0, 0, 0, 0);
    static const char *const tabNames[3] = { "btn_tab_speaker", "btn_tab_mic", "btn_tab_camera" };
    for (int kind = 0; kind < 3; ++kind) {
        // Separators go between tabs, so none precedes the first; the names become lab_sep1 and
        // lab_sep2.
        if (kind > 0) {
            auto *separator = new QLabel(tabs);
            separator->setObjectName(QStringLiteral("lab_sep%1").arg(kind));
            separator->setFixedSize(px(86), px(2));
            row->addWidget(separator, 0, Qt::AlignVCenter);
        }
        m_tabs[kind] = new QPushButton(tabs);
        m_tabs[kind]->setObjectName(QString::fromLatin1(tabNames[kind]));
        m_tabs[kind]->setFocusPolicy(Qt::NoFocus);
        m_tabs[kind]->setFixedSize(px(48), px(48));
        row->addWidget(m_tabs[kind]);
    }
    layout->addWidget(tabs, 0, Qt::AlignHCenter);
    m_devices = new QStackedWidget(view);
    m_devices->setObjectName(QStringLiteral("stack_devices"));
    m_devices->setFixedSize(px(400), px(350));
    layout->addWidget(m_devices, 0, Qt::AlignHCenter | Qt::AlignBottom);
    return view;
}

void CheckDeviceStepDialog::buildStepPages()
{
    // m_speaker doubles as the mark that the pages exist. Without this check a repeated
    // initDeviceStatus signal would add a second set of pages and connections.
    if (m_speaker)
        return;
    m_speaker = new CheckDeviceSpeaker(m_devices);
    m_microphone = new CheckDeviceMic(m_devices);
    m_camera = new CheckDeviceCamera(m_devices);
    for (CheckDeviceBase *step :
         { static_cast<CheckDeviceBase *>(m_speaker), static_cast<CheckDeviceBase *>(m_microphone),
           static_cast<CheckDeviceBase *>(m_camera) }) {
        // Insertion order gives the stack indexes 0, 1 and 2, which must match page(), since
        // updateControlbar() moves on with setCurrentIndex(kind + 1).
        m_devices->addWidget(step);
        // Copied into a local so that each lambda captures its own page's number by value. The
        // lambdas pass 0 as the event for a begin and 1 for a result.
        const int kind = step->kind();
        connect(step, &CheckDeviceBase::sigCheckBegin, this,
                [this, kind]() { updateControlbar(0, kind, false); });
        connect(step, &CheckDeviceBase::sigCheckResult, this,
                [this, kind](bool ok) { updateControlbar(1, kind, ok); });
    }
}

void CheckDeviceStepDialog::initConnection()
{
    LOG(INFO) << "[DeviceStep] CheckDeviceStepDialog initConnection";
    // Without an engine the channel is not joined and changes of the audio devices go unnoticed,
    // but the rest of the wizard is still connected.
    if (RtcEngineBase *rtc = engine()) {
        rtc->joinGroupChannel(UserManager::instance()->userId());
        connect(rtc, &RtcEngineBase::sigAudioDeviceChange, this,
                &CheckDeviceStepDialog::onAudioDeviceChange);
    }
    connect(&m_cameraPollTimer, &QTimer::timeout, this,
            &CheckDeviceStepDialog::onCheckCameraDevice);
    connect(m_closeButton, &QPushButton::clicked, this, &CheckDeviceStepDialog::onCloseClicked);
    connect(m_joinButton, &QPushButton::clicked, this,
            &CheckDeviceStepDialog::on_btn_join_class_clicked);
    // The session opens the wizard after the members' device status came; should it come
    // again, the pages stay the ones already built.
    connect(MemberManagerBase::current(), &MemberManagerBase::initDeviceStatus, this,
            &CheckDeviceStepDialog::buildStepPages);
    // Joining the group channel completes later, so media starts only when the connected state
    // arrives. States for ids containing the second camera's user id are passed over. The engine
    // is fetched again because it may be gone by then.
    connect(RtcEngineManager::instance()->listener(), &RtcEventListener::sigGroupStateChanged, this,
            [](const QString &id, rtc::ConnectionState state) {
                if (state != rtc::ConnectionStateConnected || id.contains(room::secondCameraUserId))
                    return;
                if (RtcEngineBase *rtc = engine())
                    rtc->startGroupMedia();
            });
    // A recheck runs all three steps again from the speaker, including those that passed.
    connect(m_failed, &CheckResultFailed::sigReCheck, this, [this]() { switchStep(1); });
}

QPushButton *CheckDeviceStepDialog::indicator(int kind) const
{
    return m_tabs[kind];
}

QLabel *CheckDeviceStepDialog::badge(int kind) const
{
    return m_badges[kind];
}

// Any kind other than 0 or 1 yields the camera page, so callers must keep to 0 to 2;
// updateControlbar() checks the range before it gets here.
CheckDeviceBase *CheckDeviceStepDialog::page(int kind) const
{
    switch (kind) {
    case 0:
        return m_speaker;
    case 1:
        return m_microphone;
    default:
        return m_camera;
    }
}

void CheckDeviceStepDialog::on_btn_start_check_clicked()
{
    LOG(INFO) << "[DeviceStep] switchStep current: " << 1;
    m_currentStep = 1;
    m_startView->hide();
    // Prepares the pages and enters the speaker step while the check view is still hidden, so the
    // user does not see the state of an earlier run.
    resetCheckView();
    m_checkView->show();
    m_resultView->hide();
}

// Puts the wizard back to the start of a run. The three pass flags are left alone, since each is
// overwritten when its step reports.
void CheckDeviceStepDialog::resetCheckView()
{
    LOG(INFO) << "[DeviceStep] resetCheckView";
    for (int kind = 0; kind < 3; ++kind) {
        setStyleValue(indicator(kind), "uncheck");
        badge(kind)->hide();
        page(kind)->resetView();
    }
    m_devices->setCurrentIndex(0);
    // Must follow the loop: enter() emits sigCheckBegin, which marks the first tab as "check", and
    // the loop would set it back to "uncheck".
    m_speaker->enter();
}

// Handles both page signals: event 0 means a step began, and ret is then unused; event 1 brings
// its verdict in ret. Other events, and kinds outside 0 to 2, change nothing but the poll timer.
void CheckDeviceStepDialog::updateControlbar(int event, int kind, bool ret)
{
    LOG(INFO) << "[DeviceStep] updateControlbar step:" << event << " device:" << kind
              << " ret:" << ret;
    // Stopped on every call and restarted only when the camera step begins, so cameras are polled
    // only during that step.
    m_cameraPollTimer.stop();
    if (kind < 0 || kind > 2)
        return;
    if (event == 0) {
        setStyleValue(indicator(kind), "check");
        static const char *const checking[3]
            = { QT_TR_NOOP("speaker checking..."), QT_TR_NOOP("microphone checking..."),
                QT_TR_NOOP("camera checking...") };
        // The texts in the table are only marked for translation; tr() looks them up here, at the
        // moment of display.
        m_title->setText(tr(checking[kind]));
        if (kind == 2)
            m_cameraPollTimer.start(m_timings.cameraPollMs);
        return;
    }
    if (event != 1)
        return;
    // Maps the kind to its member flag, so a result with kind 1 and ret false sets
    // m_microphonePassed to false.
    bool *answers[3] = { &m_speakerPassed, &m_microphonePassed, &m_cameraPassed };
    *answers[kind] = ret;
    setStyleValue(badge(kind), ret ? "normal" : "error");
    badge(kind)->show();
    // A failed step does not end the run: the next page follows either way, and the flags are
    // weighed together only after the camera's result.
    if (kind < 2) {
        m_devices->setCurrentIndex(kind + 1);
        // The old page is left before the new one is entered, because the speaker's leave() stops
        // the engine's device test and could otherwise end the one just begun.
        page(kind)->leave();
        page(kind + 1)->enter();
        return;
    }
    if (m_speakerPassed && m_microphonePassed && m_cameraPassed) {
        m_results->setCurrentIndex(0);
        m_title->setText(tr("No abnormality detected,get ready to learn"));
        m_joinButton->setText(tr("join class"));
        // A memory size that could not be read says nothing about the machine.
        m_lowDevice->setVisible(isLowMemoryDevice(totalMemoryGb));
    } else {
        // One false flag is enough to get here; the failure page receives all three so that it can
        // tell the devices apart.
        m_failed->setResult(m_speakerPassed, m_microphonePassed, m_cameraPassed);
        m_results->setCurrentIndex(1);
        m_title->setText(tr("The current device is abnormal, please check the problem"));
    }
    LOG(INFO) << "[DeviceStep] switchStep current: " << 2;
    m_currentStep = 2;
    m_startView->hide();
    m_checkView->hide();
    sendResultToServer();
    m_resultView->show();
}

// Shows the view for step 0 (start), 1 (check) or 2 (result) and hides the other two. Step 1 also
// restarts the run, and step 2 sends the report before its view appears.
void CheckDeviceStepDialog::switchStep(int step)
{
    LOG(INFO) << "[DeviceStep] switchStep current: " << step;
    m_currentStep = step;
    m_startView->setVisible(step == 0);
    if (step == 1)
        resetCheckView();
    m_checkView->setVisible(step == 1);
    if (step == 2)
        sendResultToServer();
    m_resultView->setVisible(step == 2);
}

// Gathers the device lists, the saved device ids, the three verdicts and facts about the machine
// into a JSON report and posts it. The result view does not wait for the reply.
void CheckDeviceStepDialog::sendResultToServer()
{
    DeviceCheckReport report;
    // Without an engine the lists keep the report's initial contents; the ids below come from the
    // settings, so they are filled in regardless.
    if (RtcEngineBase *rtc = engine()) {
        rtc->getSpeakerList(report.speakers);
        rtc->getCameraList(report.cameras);
        rtc->getMicrophoneList(report.microphones);
    }
    const LocalSetting *settings = LocalSetting::instance();
    report.cameraId = settings->getLastCamera();
    report.microphoneId = settings->getLastMicrophone();
    report.speakerId = settings->getLastSpeaker();
    report.speakerPassed = m_speakerPassed;
    report.microphonePassed = m_microphonePassed;
    report.cameraPassed = m_cameraPassed;
    report.cpu = getCpuName();
    report.totalMemoryGb = totalMemoryGb;
    report.version = QSysInfo::productVersion();
    const QByteArray body = deviceCheckReportBody(report);

    QNetworkRequest request(
        QUrl(ConfigManager::instance()->getBaseServerUrl() + deviceCheckResultPath));
    request.setRawHeader("Content-Type", "application/json");
    LOG(INFO) << "sendResultToServer result:" << body.constData();
    // The reply may come after the wizard is gone: the handler touches nothing of it.
    ZRNetworkManager::instance()->post(request, body, [](QNetworkReply *reply) {
        // A failed transfer is only logged: there is no retry and the user is not told.
        if (reply->error() != QNetworkReply::NoError) {
            LOG(WARNING) << "sendResultToServer error:" << int(reply->error());
            return;
        }
        const QByteArray answer = reply->readAll();
        LOG(INFO) << "sendResultToServer result:" << answer.constData();
        if (parseDeviceCheckReply(answer) == DeviceCheckReply::Refused)
            LOG(WARNING) << "sendResultToServer error";
    });
}

// Called when the user leaves before the result. Microphone and speaker are judged separately: one
// that has not passed, and whose saved id the engine does not report as the default, is switched
// to the default.
void CheckDeviceStepDialog::setDefaultAudioDevice()
{
    LOG(INFO) << "setDefaultAudioDevice";
    RtcEngineBase *rtc = engine();
    if (!rtc)
        return;
    LocalSetting *settings = LocalSetting::instance();
    const QString microphone = settings->getLastMicrophone();
    const QString speaker = settings->getLastSpeaker();
    if (!settings->isDevicePassed(LocalSetting::Microphone)
        && !rtc->isDeviceMicrophoneDefaulted(microphone)) {
        rtc->setDefaultMicrophone();
        // Recording the default as passed makes the condition above false next time, so a later
        // early exit leaves the microphone alone as long as this mark stays.
        settings->setDevicePassed(LocalSetting::Microphone, true);
    }
    if (!settings->isDevicePassed(LocalSetting::Speaker)
        && !rtc->isDeviceSpeakerDefaulted(speaker)) {
        rtc->setDefaultSpeaker();
        settings->setDevicePassed(LocalSetting::Speaker, true);
    }
}

// Asks whether to leave an unfinished check and returns true only if the user accepts; the audio
// defaults are set in that case alone. exec() runs its own event loop, so the timers of the
// current page go on while the question is open.
bool CheckDeviceStepDialog::confirmLeaving(const QString &acceptText)
{
    ConfirmDialog confirm(
        this,
        tr("The device test has not been completed, and exiting now may affect normal class."),
        acceptText, tr("continue"), false);
    confirm.setBackgroundColor(Qt::white);
    if (confirm.exec() != QDialog::Accepted) {
        // In these log lines "break" means that leaving was called off and "continue" that it goes
        // ahead.
        LOG(INFO) << "[DeviceStep] close confirm: break";
        return false;
    }
    LOG(INFO) << "[DeviceStep] close confirm: continue";
    setDefaultAudioDevice();
    return true;
}

// What leaving stops, whichever way the wizard is left.
void CheckDeviceStepDialog::finishChecking()
{
    // Goes through all three pages rather than just the current one, which spares the callers from
    // knowing where the run stood.
    for (int kind = 0; kind < 3; ++kind) {
        page(kind)->dropVerdict();
        page(kind)->leave();
    }
    m_cameraPollTimer.stop();
}

// Leaves the wizard for the class. Before the result the user must confirm, and declining changes
// nothing. Then the engine's test and group channel are ended and the pages stopped before anyone
// hears of the join.
void CheckDeviceStepDialog::on_btn_join_class_clicked()
{
    if (m_currentStep < 2) {
        LOG(INFO) << "[DeviceStep] join class confirm";
        if (!confirmLeaving(tr("enter class")))
            return;
    }
    if (RtcEngineBase *rtc = engine())
        rtc->stopDeviceTest();
    RoomStatusManager::instance()->setCheckingDevice(false);
    if (RtcEngineBase *rtc = engine())
        rtc->leaveGroupChannel(false);
    finishChecking();
    // Set before the signal and accept(), because closeEvent() and the rejected handler quit the
    // program while it is false.
    m_joined = true;
    emit sigClickJoin();
    accept();
}

// Ends the whole program, not only the dialog. The question is skipped once m_currentStep is 2, as
// nothing is left unfinished then.
void CheckDeviceStepDialog::onCloseClicked()
{
    if (m_currentStep < 2) {
        LOG(INFO) << "[DeviceStep] close confirm";
        if (!confirmLeaving(tr("exit")))
            return;
    }
    if (RtcEngineBase *rtc = engine()) {
        rtc->stopDeviceTest();
        rtc->leaveGroupChannel(false);
    }
    RoomStatusManager::instance()->setCheckingDevice(false);
    finishChecking();
    QCoreApplication::quit();
}

// Refreshes both audio pages whichever step is showing, so a page entered later does not start
// from a stale list.
void CheckDeviceStepDialog::onAudioDeviceChange()
{
    LOG(INFO) << "[DeviceStep] audio device changed";
    m_speaker->refreshSpeakerList();
    m_microphone->refreshMicrophoneList();
}

void CheckDeviceStepDialog::onCamereDeviceChange()
{
    LOG(INFO) << "[DeviceStep] camera device changed";
    m_camera->refreshCameraList();
}

void CheckDeviceStepDialog::onCheckCameraDevice()
{
    // The first poll ever only sets the baseline; the list read just below will normally have the
    // same size, and the poll ends there.
    if (!camerasKnown) {
        knownCameras() = QCameraInfo::availableCameras();
        camerasKnown = true;
    }
    const QList<QCameraInfo> cameras = QCameraInfo::availableCameras();
    // With one camera known and a second plugged in, 2 differs from 1: the page reloads its list
    // and the new list becomes the baseline, so the change is handled once.
    if (cameras.size() == knownCameras().size())
        return;
    LOG(INFO) << "[DeviceStep] available camera changed";
    onCamereDeviceChange();
    knownCameras() = cameras;
}

// Emits sigClose on every close, joined or not. The program then quits unless the user has joined,
// which matters in join mode because closing the last window no longer ends it.
void CheckDeviceStepDialog::closeEvent(QCloseEvent *event)
{
    emit sigClose();
    QDialog::closeEvent(event);
    if (!m_joined)
        QCoreApplication::quit();
}
