#include "Dialogs/SettingDialog/checkdevicespeaker.h"

#include "app/Controls/formhelpers.h"

#include "roomcore/localsetting.h"
#include "roomcore/rtcenginebase.h"
#include "utilcore/pathutil.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <glog/logging.h>

namespace {

// The picture of every speaker step, 0 or 1.
int animationToggle = 0;

const char kVoiceImage[]
    = "border-image: url(:/checkdevice/res/default/checkdevice/ic_voice_%1.png);";

} // namespace

CheckDeviceSpeaker::CheckDeviceSpeaker(QWidget *parent)
    : CheckDeviceBase(parent, LocalSetting::Speaker, QStringLiteral("CheckDeviceSpeaker"))
{
    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("ic_speaker"));
    icon->setFixedSize(px(144), px(144));
    m_layout->addWidget(icon, 0, Qt::AlignHCenter);
    m_animation = new QLabel(icon);
    m_animation->setGeometry(px(32), px(32), px(80), px(80));
    m_animation->setStyleSheet(QString::fromLatin1(kVoiceImage).arg(0));

    buildDeviceRow(QStringLiteral("扬声器"), QStringLiteral("combo_speaker"));
    m_tips = new QLabel(
        QCoreApplication::translate("CheckDeviceSpeaker", "正在播放音频，您能听到声音吗？"), this);
    m_tips->setObjectName(QStringLiteral("lab_tips"));
    m_tips->setAlignment(Qt::AlignCenter);
    m_tips->setWordWrap(true);
    setStyleValue(m_tips, "tip_normal");
    m_layout->addWidget(m_tips);

    m_no = makeButton(QStringLiteral("btn_no"), QStringLiteral("不能"), "blue");
    m_retry = makeButton(QStringLiteral("btn_retry"), QStringLiteral("重新检测"), "orange");
    m_yes = makeButton(QStringLiteral("btn_yes"), QStringLiteral("能"), "orange");
    m_retry->hide();
    buildButtonRow(m_no, m_retry, m_yes);

    connect(m_yes, &QPushButton::clicked, this, &CheckDeviceSpeaker::on_btn_yes_clicked);
    connect(m_no, &QPushButton::clicked, this, &CheckDeviceSpeaker::on_btn_no_clicked);
    connect(m_retry, &QPushButton::clicked, this, &CheckDeviceSpeaker::on_btn_retry_clicked);
    connect(m_combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CheckDeviceSpeaker::on_combo_speaker_currentIndexChanged);
    connect(&m_repeatTimer, &QTimer::timeout, this, &CheckDeviceSpeaker::playTestSound);
    connect(&m_animationTimer, &QTimer::timeout, this, &CheckDeviceSpeaker::onAnimationTick);
}

QString CheckDeviceSpeaker::testSoundPath()
{
    return PathUtil::getBinDir() + QDir::separator() + QStringLiteral("award_sonud.mp3");
}

void CheckDeviceSpeaker::refreshSpeakerList()
{
    RtcEngineBase *rtc = engine();
    const QVector<RtcDeviceInfo> devices = rtc ? rtc->speakerList() : QVector<RtcDeviceInfo>();
    if (fillDevices(devices, tr("No Speaker"))) {
        const int current = m_combo->findData(rtc->getCurrentSpeaker());
        m_combo->setCurrentIndex(current < 0 ? 0 : current);
    }
    m_ready = true;
}

void CheckDeviceSpeaker::enter()
{
    LOG(INFO) << "[CheckDeviceSpeaker] enter";
    m_active = true;
    refreshSpeakerList();
    on_combo_speaker_currentIndexChanged(-1);
    playTestSound();
    m_repeatTimer.start(m_timings.soundRepeatMs);
    m_animationTimer.start(m_timings.animationMs);
    emit sigCheckBegin();
}

void CheckDeviceSpeaker::leave()
{
    if (!m_active)
        return;
    LOG(INFO) << "[CheckDeviceSpeaker] leave";
    m_active = false;
    if (RtcEngineBase *rtc = engine())
        rtc->stopDeviceTest();
    m_repeatTimer.stop();
    m_animationTimer.stop();
}

void CheckDeviceSpeaker::resetView()
{
    showTips(tr("Audio is playing, can you hear the sound?"), "tip_normal");
    m_comboContainer->show();
    m_no->show();
    m_yes->show();
    m_retry->hide();
    m_answerTimer.stop();
}

void CheckDeviceSpeaker::playTestSound()
{
    RtcEngineBase *rtc = engine();
    if (!rtc)
        return;
    rtc->stopDeviceTest();
    rtc->startSpeakerTest(testSoundPath(), 1.0f);
}

void CheckDeviceSpeaker::onAnimationTick()
{
    m_animation->setStyleSheet(QString::fromLatin1(kVoiceImage).arg(animationToggle));
    animationToggle = animationToggle == 0 ? 1 : 0;
}

void CheckDeviceSpeaker::on_combo_speaker_currentIndexChanged(int)
{
    if (!m_ready)
        return;
    RtcEngineBase *rtc = engine();
    const QString id = currentDeviceId();
    if (rtc && !id.isEmpty()) {
        rtc->selectSpeaker(id);
        rtc->muteSpeaker(false);
    }
    playTestSound();
}

void CheckDeviceSpeaker::answer(bool heard)
{
    LOG(INFO) << (heard ? "[CheckDeviceSpeaker] result click yes"
                        : "[CheckDeviceSpeaker] result click no");
    showVerdict(heard, tr("the speaker is normal"), tr("the speaker is abnormal"));
    m_comboContainer->hide();
    m_no->hide();
    m_yes->hide();
    m_retry->setVisible(!heard);
    m_repeatTimer.stop();
    m_animationTimer.stop();
    if (RtcEngineBase *rtc = engine())
        rtc->stopDeviceTest();
    m_result = heard;
    LocalSetting::instance()->setDevicePassed(LocalSetting::Speaker, heard);
    m_answerTimer.start(m_timings.answerMs);
}

void CheckDeviceSpeaker::on_btn_yes_clicked()
{
    answer(true);
}

void CheckDeviceSpeaker::on_btn_no_clicked()
{
    answer(false);
}

void CheckDeviceSpeaker::on_btn_retry_clicked()
{
    LOG(INFO) << "[CheckDeviceSpeaker] result click retry";
    resetView();
    playTestSound();
    m_repeatTimer.start(m_timings.soundRepeatMs);
    m_animationTimer.start(m_timings.animationMs);
}
