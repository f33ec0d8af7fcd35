#include "Dialogs/SettingDialog/checkdevicestepdialog.h"

#include "roomcore/localsetting.h"
#include "roomcore/roomstatusmanager.h"
#include "roomcore/rtcdeviceinfo.h"
#include "roomcore/rtcenginebase.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/servertime.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString nameOf(const QVector<RtcDeviceInfo> &devices, const QString &id)
{
    for (const RtcDeviceInfo &device : devices) {
        if (device.id == id)
            return device.name;
    }
    return QString();
}

} // namespace

CheckDeviceStepDialog::CheckDeviceStepDialog(QWidget *parent, bool inClass)
    : QDialog(parent)
    , m_inClass(inClass)
{
    setObjectName(QStringLiteral("CheckDeviceStepDialog"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Device check"), this));
    auto *join = new QPushButton(tr("join class"), this);
    join->setObjectName(QStringLiteral("btn_join"));
    layout->addWidget(join);
    connect(join, &QPushButton::clicked, this, [this]() {
        m_joined = true;
        recordPassedCheck();
        finishCheck();
        emit sigClickJoin();
    });
    // Closing by any means (close button, Escape, close()) ends in reject; closed without
    // joining, the wizard ends the program.
    connect(this, &QDialog::rejected, this, [this]() {
        finishCheck();
        emit sigClose();
        if (!m_joined)
            QCoreApplication::quit();
    });
    // On the way into the class the wizard may be the last window for a moment (the
    // classroom shows once the channel connects); closing it then must not end the program.
    if (m_inClass)
        QApplication::setQuitOnLastWindowClosed(false);
}

CheckDeviceStepDialog::~CheckDeviceStepDialog()
{
    finishCheck();
}

void CheckDeviceStepDialog::showEvent(QShowEvent *event)
{
    RoomStatusManager::instance()->setCheckingDevice(true);
    QDialog::showEvent(event);
}

void CheckDeviceStepDialog::finishCheck()
{
    if (m_finished)
        return;
    m_finished = true;
    RoomStatusManager::instance()->setCheckingDevice(false);
    if (RtcEngineBase *engine = RtcEngineManager::instance()->engine())
        engine->setLeaving(false);
}

void CheckDeviceStepDialog::recordPassedCheck()
{
    const RtcEngineBase *engine = RtcEngineManager::instance()->engine();
    if (!engine)
        return;
    const QString camera = nameOf(engine->cameraList(), engine->getCurrentMainCamera());
    const QString microphone = nameOf(engine->microphoneList(), engine->getCurrentMicrophone());
    const QString speaker = nameOf(engine->speakerList(), engine->getCurrentSpeaker());
    LocalSetting *settings = LocalSetting::instance();
    settings->setLastCamera(camera);
    settings->setLastMicrophone(microphone);
    settings->setLastSpeaker(speaker);
    // A kind without a current device has not passed; the next start checks again.
    settings->setDevicePassed(LocalSetting::Camera, !camera.isEmpty());
    settings->setDevicePassed(LocalSetting::Microphone, !microphone.isEmpty());
    settings->setDevicePassed(LocalSetting::Speaker, !speaker.isEmpty());
    settings->setLastDeviceCheckTime(ServerTime::instance()->getNowTime());
}
