/*
 * Shows the chosen camera's picture and lets the user say whether it is visible. enter() fills the
 * list before it starts the preview, so the engine already has the listed camera selected; leave()
 * ends both the engine's preview and the widget's. A choice in the list goes to the engine first,
 * and its success decides what the member managers are told. The answers run through the base's
 * takeAnswer(), while the preview keeps running until the step is left.
 */
#include "Dialogs/SettingDialog/checkdevicecamera.h"

#include "app/Controls/formhelpers.h"
#include "Dialogs/SettingDialog/camerapreview.h"
#include "managers/UserVideoManager/uservideomanager.h"

#include "roomcore/eventtracting.h"
#include "roomcore/localsetting.h"
#include "roomcore/membermanager.h"
#include "roomcore/rtcenginebase.h"
#include "roomcore/rtcengineqv.h"
#include "roomcore/studentmembermanager.h"
#include "roomcore/usermanager.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <glog/logging.h>

CheckDeviceCamera::CheckDeviceCamera(QWidget *parent)
    : CheckDeviceBase(parent, LocalSetting::Camera, QStringLiteral("CheckDeviceCamera"))
{
    m_preview = new CameraPreview(this);
    m_preview->setObjectName(QStringLiteral("widget_camera"));
    m_preview->setFixedSize(px(266), px(150));
    m_layout->addWidget(m_preview, 0, Qt::AlignHCenter);

    buildDeviceRow(QStringLiteral("摄像头"), QStringLiteral("combo_camera"));
    // The macro only marks the text for the translation tools under this context; buildTips() does
    // the lookup.
    buildAnswerRow(QT_TRANSLATE_NOOP("CheckDeviceCamera", "您能看到画面吗？"));

    connect(m_yes, &QPushButton::clicked, this, &CheckDeviceCamera::on_btn_yes_clicked);
    connect(m_no, &QPushButton::clicked, this, &CheckDeviceCamera::on_btn_no_clicked);
    connect(m_retry, &QPushButton::clicked, this, &CheckDeviceCamera::on_btn_retry_clicked);
    connect(m_combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CheckDeviceCamera::on_combo_camera_currentIndexChanged);
}

void CheckDeviceCamera::refreshCameraList()
{
    RtcEngineBase *rtc = engine();
    const QVector<RtcDeviceInfo> devices = rtc ? rtc->cameraList() : QVector<RtcDeviceInfo>();
    m_positions.clear();
    if (!fillDevices(devices, tr("No Camera"))) {
        EventTracting::sendClientcommonEvent(QStringLiteral("LiveCamUnavailable"), QString());
    } else {
        // fillDevices() adds the entries in the engine's order, so a device's position in the list
        // is also its row in the combo box.
        for (int i = 0; i < devices.size(); ++i)
            m_positions.insert(devices.at(i).id, i);
        // While the room has the local camera off nothing is current, so the id read below is
        // empty and no camera is selected. Otherwise a current camera that is not listed falls
        // back to row 0: with a and b listed and c current, a is shown.
        if (isLocalDeviceOff(true))
            m_combo->setCurrentIndex(-1);
        else
            m_combo->setCurrentIndex(m_positions.value(rtc->getCurrentMainCamera(), 0));
    }
    // The slot ignored the index changes above because m_ready is still false, so the engine is
    // told here, and only if the entry shown differs from its current camera.
    const QString id = currentDeviceId();
    if (rtc && !id.isEmpty() && id != rtc->getCurrentMainCamera())
        rtc->selectCamera(id, true);
    m_ready = true;
}

void CheckDeviceCamera::enter()
{
    LOG(INFO) << "[CheckDeviceCamera] enter";
    m_active = true;
    refreshCameraList();
    m_preview->startPreview(QString());
    emit sigCheckBegin();
}

void CheckDeviceCamera::leave()
{
    if (!m_active)
        return;
    LOG(INFO) << "[CheckDeviceCamera] leave";
    m_active = false;
    // The cast gives null for a missing engine as well as for one of another type, so both skip
    // this call.
    if (auto *qv = qobject_cast<RtcEngineQv *>(engine()))
        qv->StopPreview();
    m_preview->stopPreview();
}

void CheckDeviceCamera::resetView()
{
    askAgain(tr("can you see the video ?"));
}

void CheckDeviceCamera::on_combo_camera_currentIndexChanged(int)
{
    const QString id = currentDeviceId();
    RtcEngineBase *rtc = engine();
    // Ends here during a refill, for the no-device entry and when nothing is current.
    if (!m_ready || id.isEmpty() || !rtc)
        return;
    const QString self = UserManager::instance()->userId();
    const bool teacher = RoomManagerBase::isTeacherRole();
    if (rtc->selectCamera(id, true)) {
        if (teacher)
            MemberManager::instance()->updateCamera(self, 1);
        // The running preview was started under the previous camera, so it is stopped and started
        // again for the new one.
        m_preview->stopPreview();
        m_preview->startPreview(QString());
    } else if (teacher) {
        MemberManager::instance()->updateCamera(self, -1);
    } else {
        StudentMemberManager::instance()->updateCamera(-1);
    }
    UserVideoManager::instance()->startSelfVideo(true);
}

void CheckDeviceCamera::answer(bool seen)
{
    takeAnswer(seen, tr("the camera is normal"), tr("the camera is abnormal"));
}

void CheckDeviceCamera::on_btn_yes_clicked()
{
    answer(true);
}

void CheckDeviceCamera::on_btn_no_clicked()
{
    answer(false);
}

void CheckDeviceCamera::on_btn_retry_clicked()
{
    LOG(INFO) << "[CheckDeviceCamera] result click retry";
    // Goes through askAgain(), which also stops the answer timer: a retry before the verdict is
    // reported keeps the step open.
    resetView();
}
