#include "Dialogs/SettingDialog/devicesetting.h"

#include "roomcore/rtcdeviceinfo.h"
#include "roomcore/rtcenginebase.h"
#include "roomcore/rtcenginemanager.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

RtcEngineBase *engine()
{
    return RtcEngineManager::instance()->engine();
}

void fillBox(QComboBox *box, const QVector<RtcDeviceInfo> &devices, const QString &current)
{
    box->clear();
    for (const RtcDeviceInfo &device : devices)
        box->addItem(device.name, device.id);
    box->setEnabled(!devices.isEmpty());
    const int index = box->findData(current);
    if (index >= 0)
        box->setCurrentIndex(index);
}

} // namespace

DeviceSetting::DeviceSetting(QWidget *parent)
    : TDialog(parent, false)
{
    setObjectName(QStringLiteral("DeviceSetting"));
    setWindowTitle(tr("setting"));
    setStyleSheet(QStringLiteral("#DeviceSetting{background:#FFFFFF;border:1px solid #CCCCCC;}"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    auto *title = new QLabel(tr("setting"), this);
    title->setObjectName(QStringLiteral("title"));
    layout->addWidget(title);
    auto *form = new QFormLayout;
    layout->addLayout(form);
    m_camera = addChoice(tr("camera"), QStringLiteral("cb_camera"));
    m_microphone = addChoice(tr("microphone"), QStringLiteral("cb_microphone"));
    m_speaker = addChoice(tr("speaker"), QStringLiteral("cb_speaker"));
    form->addRow(tr("camera"), m_camera);
    form->addRow(tr("microphone"), m_microphone);
    form->addRow(tr("speaker"), m_speaker);
    auto *close = new QPushButton(tr("close"), this);
    close->setObjectName(QStringLiteral("btn_close"));
    layout->addWidget(close, 0, Qt::AlignRight);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    fill();

    connect(m_camera, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        if (RtcEngineBase *rtc = engine())
            rtc->selectCamera(m_camera->itemData(index).toString(), true);
    });
    connect(m_microphone, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        if (RtcEngineBase *rtc = engine())
            rtc->selectMicrophone(m_microphone->itemData(index).toString());
    });
    connect(m_speaker, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        if (RtcEngineBase *rtc = engine())
            rtc->selectSpeaker(m_speaker->itemData(index).toString());
    });
    setMinimumWidth(360);
}

QComboBox *DeviceSetting::addChoice(const QString &label, const QString &objectName)
{
    auto *box = new QComboBox(this);
    box->setObjectName(objectName);
    box->setAccessibleName(label);
    box->setMinimumWidth(220);
    return box;
}

void DeviceSetting::fill()
{
    const RtcEngineBase *rtc = engine();
    if (!rtc) {
        for (QComboBox *box : { m_camera, m_microphone, m_speaker })
            box->setEnabled(false);
        return;
    }
    fillBox(m_camera, rtc->cameraList(), rtc->getCurrentMainCamera());
    fillBox(m_microphone, rtc->microphoneList(), rtc->getCurrentMicrophone());
    fillBox(m_speaker, rtc->speakerList(), rtc->getCurrentSpeaker());
}
