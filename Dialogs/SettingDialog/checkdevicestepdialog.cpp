#include "checkdevicestepdialog.h"

#include "roomcore/roomstatusmanager.h"
#include "roomcore/rtcenginebase.h"
#include "roomcore/rtcenginemanager.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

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
        finishCheck();
        emit sigClickJoin();
    });
    // Closing by any means (close button, Escape, close()) ends in reject.
    connect(this, &QDialog::rejected, this, [this]() {
        finishCheck();
        emit sigClose();
    });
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
