/*
 * Judges the microphone by the levels it delivers, without asking the user. Choosing a device,
 * which enter() does by calling the slot itself, selects it in the engine and starts a
 * measurement. The test timer then runs beside a shorter settle delay, after which the level
 * signal is connected. onAudioLevelChanged() keeps the peak in m_maxLevel, and gotoResult() turns
 * it into the verdict and starts the base's answer timer. m_measurement changes whenever a
 * measurement starts or ends, which disarms settle callbacks left from an earlier one.
 */
#include "Dialogs/SettingDialog/checkdevicemic.h"

#include "app/Controls/formhelpers.h"

#include "roomcore/localsetting.h"
#include "roomcore/membermanager.h"
#include "roomcore/rtcenginebase.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/rtceventlistener.h"
#include "roomcore/eventtracting.h"
#include "roomcore/usermanager.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <glog/logging.h>

namespace {

const char kLevelPattern[] = ":/checkdevice/res/default/checkdevice/ic_mic_%1.png";

} // namespace

QString CheckDeviceMic::levelImage(int level)
{
    // Clamps to 0..10 and maps the eleven levels to images 0 to 5: level 0 gives 0, 1 and 2 give
    // 1, 3 and 4 give 2, and 9 and 10 give 5.
    return QString::fromLatin1(kLevelPattern).arg((qBound(0, level, 10) + 1) / 2);
}

CheckDeviceMic::CheckDeviceMic(QWidget *parent)
    : CheckDeviceBase(parent, LocalSetting::Microphone, QStringLiteral("CheckDeviceMicrophone"))
{
    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("ic_microphone"));
    icon->setFixedSize(px(144), px(144));
    m_layout->addWidget(icon, 0, Qt::AlignHCenter);
    m_level = new QLabel(icon);
    // Centred in the icon by hand, as no layout manages it: 32 + 80 + 32 = 144.
    m_level->setGeometry(px(32), px(32), px(80), px(80));
    m_level->setStyleSheet(
        QStringLiteral("border-image: url(:/checkdevice/res/default/checkdevice/ic_mic_0.png);"));

    buildDeviceRow(QStringLiteral("麦克风"), QStringLiteral("combo_microphone"));
    auto *texts = new QVBoxLayout;
    texts->setObjectName(QStringLiteral("verticalLayout_2"));
    texts->setSpacing(px(5));
    buildTips(QT_TRANSLATE_NOOP("CheckDeviceMicrophone", "正在检测麦克风情况，请说“塔文优享课”"),
              texts);
    m_louder = new QLabel(
        QCoreApplication::translate("CheckDeviceMicrophone", " (声音太小，请大声一点或靠近麦克风)"),
        this);
    m_louder->setObjectName(QStringLiteral("lab_louder"));
    m_louder->setAlignment(Qt::AlignCenter);
    m_louder->hide();
    texts->addWidget(m_louder);
    m_layout->addLayout(texts);

    // This step has no yes and no buttons, so m_no and m_yes stay null. askAgain() and
    // takeAnswer() use them unchecked and must not be called here; resetView() and gotoResult() do
    // their part.
    m_retry = makeButton(QStringLiteral("btn_retry"), QStringLiteral("重新检测"), "orange");
    m_retry->hide();
    buildButtonRow(nullptr, m_retry, nullptr);

    m_testTimer.setSingleShot(true);
    connect(&m_testTimer, &QTimer::timeout, this, &CheckDeviceMic::gotoResult);
    connect(m_retry, &QPushButton::clicked, this, &CheckDeviceMic::on_btn_retry_clicked);
    connect(m_combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CheckDeviceMic::on_combo_microphone_currentIndexChanged);
}

void CheckDeviceMic::refreshMicrophoneList()
{
    RtcEngineBase *rtc = engine();
    const QVector<RtcDeviceInfo> devices = rtc ? rtc->microphoneList() : QVector<RtcDeviceInfo>();
    if (!fillDevices(devices, tr("No Microphone"))) {
        EventTracting::sendClientcommonEvent(QStringLiteral("LiveMicrophoneUnavailable"),
                                             QString());
    } else if (isLocalDeviceOff(false)) {
        // Switched off in the room: no entry is current until the user picks one.
        m_combo->setCurrentIndex(-1);
    } else {
        // findData() gives -1 when the engine's current microphone is not listed; the first entry
        // is then shown.
        const int current = m_combo->findData(rtc->getCurrentMicrophone());
        m_combo->setCurrentIndex(current < 0 ? 0 : current);
    }
    m_ready = true;
}

void CheckDeviceMic::enter()
{
    LOG(INFO) << "[CheckDeviceMic] enter";
    m_active = true;
    refreshMicrophoneList();
    // The index changes of the refill were ignored while m_ready was false, so the first
    // measurement is started by hand. The argument is not used.
    on_combo_microphone_currentIndexChanged(-1);
    emit sigCheckBegin();
    m_elapsed.start();
}

void CheckDeviceMic::leave()
{
    if (!m_active)
        return;
    LOG(INFO) << "[CheckDeviceMic] leave";
    m_active = false;
    m_maxLevel = 0;
    // A settle callback may still be pending; without this it would connect the level signal after
    // the step was left.
    ++m_measurement;
    m_testTimer.stop();
    if (RtcEngineBase *rtc = engine())
        rtc->stopMicrophoneTest();
    listen(false);
}

void CheckDeviceMic::resetView()
{
    showTips(tr("the microphone is being tested, please say ") + QLatin1Char('"')
                 + tr("Tarvin Lumora") + QLatin1Char('"'),
             "tip_normal");
    m_comboContainer->show();
    m_retry->hide();
}

void CheckDeviceMic::listen(bool on)
{
    // Dropping the old connection first keeps a repeated listen(true) from delivering every level
    // twice.
    if (m_levelConnection) {
        disconnect(m_levelConnection);
        m_levelConnection = {};
    }
    if (on)
        m_levelConnection = connect(RtcEngineManager::instance()->listener(),
                                    &RtcEventListener::sigGroupAudioLevelChanged, this,
                                    &CheckDeviceMic::onAudioLevelChanged);
}

// Levels count only after settleMs: what the microphone picked up before (the test sound
// of the speaker step, a click) does not pass it.
void CheckDeviceMic::startMeasuring(int settleMs)
{
    m_testTimer.stop();
    listen(false);
    m_maxLevel = 0;
    // The test time includes the settle delay, so levels count for microphoneTestMs less settleMs.
    // A settle delay as long as the test would leave nothing to measure.
    m_testTimer.start(m_timings.microphoneTestMs);
    // The callback keeps its own copy of the number. If the device is changed during the delay, a
    // callback holding 4 finds 5 and returns, and only the newer one starts listening.
    const int measurement = ++m_measurement;
    QTimer::singleShot(settleMs, this, [this, measurement]() {
        if (measurement != m_measurement)
            return;
        m_maxLevel = 0;
        listen(true);
    });
}

void CheckDeviceMic::on_combo_microphone_currentIndexChanged(int)
{
    if (!m_ready)
        return;
    // Level 0 puts the image back to silence before the new device is measured.
    onAudioLevelChanged(UserManager::instance()->userId(), 0);
    RtcEngineBase *rtc = engine();
    const QString id = currentDeviceId();
    if (rtc && !id.isEmpty()) {
        if (RoomManagerBase::isTeacherRole())
            MemberManager::instance()->updateMicrophone(UserManager::instance()->userId(), 1);
        rtc->selectMicrophone(id);
        rtc->muteLocalAudio(false);
    }
    if (rtc)
        rtc->startMicrophoneTest();
    // Runs even without an engine or a chosen device, so that the step still reaches a verdict.
    startMeasuring(m_timings.microphoneSettleMs);
}

void CheckDeviceMic::onAudioLevelChanged(const QString &userId, int level)
{
    // The signal carries a user id with each level; those of other users must not pass the local
    // microphone.
    if (userId != UserManager::instance()->userId())
        return;
    m_level->setStyleSheet(QStringLiteral("border-image:url(%1)").arg(levelImage(level)));
    m_level->repaint();
    m_maxLevel = qMax(m_maxLevel, level);
    // The hint waits for louderAfterMs since enter() or the retry and needs some sound first. A
    // peak of 1 to 5 then shows it, and 6 or more hides it again.
    if (m_elapsed.isValid() && m_elapsed.elapsed() >= m_timings.louderAfterMs && m_maxLevel > 0
        && m_testTimer.isActive())
        m_louder->setVisible(m_maxLevel <= 5);
}

void CheckDeviceMic::gotoResult()
{
    m_testTimer.stop();
    listen(false);
    ++m_measurement;
    // A single level of 1 in the counted time is enough, so a microphone quiet enough to bring up
    // the hint still passes; only silence fails.
    const bool passed = m_maxLevel >= 1;
    showVerdict(passed, tr("the microphone is receiving normally"),
                tr("the microphone cannot pick up"));
    m_comboContainer->hide();
    m_retry->setVisible(!passed);
    m_louder->hide();
    // The test timer is stopped by now, so this clears the image without bringing the hint back.
    onAudioLevelChanged(UserManager::instance()->userId(), 0);
    m_result = passed;
    LOG(INFO) << "[CheckDeviceMic] gotoResult result:" << (passed ? 1 : 0);
    LocalSetting::instance()->setDevicePassed(LocalSetting::Microphone, passed);
    m_answerTimer.start(m_timings.answerMs);
}

void CheckDeviceMic::on_btn_retry_clicked()
{
    LOG(INFO) << "[CheckDeviceMic] result click retry";
    resetView();
    // The microphone test was not stopped by gotoResult(), so a retry only measures again and does
    // not select the device anew.
    startMeasuring(m_timings.microphoneRetrySettleMs);
    // The failed verdict may still be waiting to be reported, and resetView(), unlike askAgain(),
    // does not stop its timer.
    m_answerTimer.stop();
    m_elapsed.restart();
}
