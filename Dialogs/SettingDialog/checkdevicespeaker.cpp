/*
 * Runs the speaker step of the device check: it lists the speakers, loops a test sound on the
 * chosen one and turns the user's yes or no into a verdict. enter() fills the combo, selects its
 * speaker in the engine and starts two timers, one repeating the sound and one swapping the
 * picture; answer() and leave() stop both. The engine is fetched anew for each operation and may
 * be null, in which case the page still works but stays silent.
 */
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

// %1 takes the value 0 or 1, so the label alternates between ic_voice_0.png and ic_voice_1.png.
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
    // This label is a child of the icon and in no layout, so it is placed by hand: 32 + 80 + 32
    // fills the icon's 144 and centres it.
    m_animation = new QLabel(icon);
    m_animation->setGeometry(px(32), px(32), px(80), px(80));
    m_animation->setStyleSheet(QString::fromLatin1(kVoiceImage).arg(0));

    buildDeviceRow(QStringLiteral("扬声器"), QStringLiteral("combo_speaker"));
    buildAnswerRow(QT_TRANSLATE_NOOP("CheckDeviceSpeaker", "正在播放音频，您能听到声音吗？"));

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

// When the engine's current speaker is not in the combo, findData() gives -1 and the first entry
// is chosen instead.
void CheckDeviceSpeaker::refreshSpeakerList()
{
    RtcEngineBase *rtc = engine();
    const QVector<RtcDeviceInfo> devices = rtc ? rtc->speakerList() : QVector<RtcDeviceInfo>();
    if (fillDevices(devices, tr("No Speaker"))) {
        const int current = m_combo->findData(rtc->getCurrentSpeaker());
        m_combo->setCurrentIndex(current < 0 ? 0 : current);
    }
    // The combo handler returns early while this is false, so index changes made before then
    // neither select a speaker nor start a sound.
    m_ready = true;
}

void CheckDeviceSpeaker::enter()
{
    LOG(INFO) << "[CheckDeviceSpeaker] enter";
    m_active = true;
    refreshSpeakerList();
    // Called by hand because setCurrentIndex() emits nothing when the index stays the same; the
    // handler ignores its argument, so -1 does no harm.
    on_combo_speaker_currentIndexChanged(-1);
    playTestSound();
    m_repeatTimer.start(m_timings.soundRepeatMs);
    m_animationTimer.start(m_timings.animationMs);
    emit sigCheckBegin();
}

void CheckDeviceSpeaker::leave()
{
    // The dialog calls leave() on every page when it finishes, so a page that is not active must
    // do nothing here.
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
    askAgain(tr("Audio is playing, can you hear the sound?"));
}

void CheckDeviceSpeaker::playTestSound()
{
    RtcEngineBase *rtc = engine();
    if (!rtc)
        return;
    // The repeat timer can fire while the previous sound is still playing, so that run is ended
    // before a new one starts.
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
    takeAnswer(heard, tr("the speaker is normal"), tr("the speaker is abnormal"));
    m_repeatTimer.stop();
    m_animationTimer.stop();
    if (RtcEngineBase *rtc = engine())
        rtc->stopDeviceTest();
}

void CheckDeviceSpeaker::on_btn_yes_clicked()
{
    answer(true);
}

void CheckDeviceSpeaker::on_btn_no_clicked()
{
    answer(false);
}

// Restarts by hand what answer() stopped; unlike enter(), it neither reloads the speaker list nor
// emits sigCheckBegin.
void CheckDeviceSpeaker::on_btn_retry_clicked()
{
    LOG(INFO) << "[CheckDeviceSpeaker] result click retry";
    resetView();
    playTestSound();
    m_repeatTimer.start(m_timings.soundRepeatMs);
    m_animationTimer.start(m_timings.animationMs);
}
