/*
 * Carries out what planRecording decides, using single-shot timers, a toast and the local
 * recorder. plan() either calls startRecord at once or arms timers whose context is m_timers;
 * deleting that object cancels them, which endClass and reset both do. startRecord sets
 * m_recording and endClass sets m_ended, and these two flags decide what a late timer or a
 * repeated call may still do. The engine's signals then bring the notice about the saved or failed
 * file.
 */
#include "app/managers/recordschedule.h"

#include "app/Controls/toastplacement.h"
#include "app/Util/firstpaint.h"
#include "app/managers/recordplan.h"
#include "managers/RecordManager/recordmanager.h"
#include "Forms/ClassRoom/classroomrecordtiptoast.h"

#include "BaseWidgets/dcommonmessagebox.h"

#include "roomcore/configmanager.h"
#include "roomcore/localsetting.h"
#include "roomcore/rtcenginebase.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/servertime.h"

#include <QCoreApplication>
#include <QDir>
#include <QTime>
#include <QTimer>
#include <QWidget>

#include <glog/logging.h>

#include <climits>
#include <cmath>

RecordSchedule::RecordSchedule(QObject *parent)
    : QObject(parent)
    , m_timers(new QObject(this))
{ }

void RecordSchedule::setToast(ClassroomRecordTipToast *toast)
{
    m_toast = toast;
    // The toast's tick shrinks by the same factor as the planned delays, so the two stay in step.
    if (m_toast)
        m_toast->setTickIntervalMs(scaled(1000));
}

void RecordSchedule::setClassWindow(QWidget *window)
{
    m_window = window;
}

// Rounds up, so a short delay does not become 0 under a small scale: 15 ms at 0.01 gives 1. The
// upper bound keeps the cast valid: 30 days are 2592000000 ms, more than an int holds, and become
// INT_MAX, about 24.8 days.
int RecordSchedule::scaled(qint64 ms) const
{
    const double value = std::ceil(static_cast<double>(ms) * m_timerScale);
    return static_cast<int>(qBound(0.0, value, static_cast<double>(INT_MAX)));
}

// The recorded mark is read in plan() and written in startRecord() under this key, so both must
// build it the same way. Without room information it is "0".
QString RecordSchedule::classKey() const
{
    const auto room = ConfigManager::instance()->getRoomInfo();
    return QString::number(room ? room->liveId : 0);
}

void RecordSchedule::plan()
{
    const QString key = classKey();
    const bool recorded = LocalSetting::instance()->isCurrentClassRecord(key);
    LOG(INFO) << "[Record] teacherStartRecord has recorded:" << recorded;
    if (recorded) {
        startRecord();
        return;
    }
    const auto room = ConfigManager::instance()->getRoomInfo();
    // Without room information the start time counts as 0, so a positive server time gives a
    // negative difference and planRecording answers with an immediate start.
    const qint64 diffMs = (room ? room->startTime : 0) - ServerTime::instance()->getNowTime();
    LOG(INFO) << "[Record] teacherStartRecord diffTime:" << diffMs;

    const RecordPlan plan
        = planRecording(false, diffMs, LocalSetting::instance()->isShowedClassRecordTip(key));
    if (plan.startNow) {
        startRecord();
        return;
    }
    // Delays beyond the timer's range (a class weeks away) wait as long as a timer can.
    if (plan.tipAfterMs >= 0)
        QTimer::singleShot(scaled(plan.tipAfterMs), m_timers, [this]() { showTip(true); });
    if (plan.countdownAfterMs >= 0) {
        QTimer::singleShot(scaled(plan.countdownAfterMs), m_timers, [this]() {
            // startRecord may have been called from elsewhere before this timer fires; the strip
            // must not appear over a running recording. This step shows the countdown and does not
            // call startRecord itself.
            if (m_recording)
                return;
            showTip(false);
            showCountdown(true);
        });
    }
    if (plan.startAfterMs >= 0) {
        QTimer::singleShot(scaled(plan.startAfterMs), m_timers, [this]() {
            // Without this check a recording already under way would cause a second sigRecord.
            if (!m_recording)
                startRecord();
        });
    }
}

// After the class has ended nothing happens, not even the signal. Otherwise the signal and the
// recorded mark go out on each call, while the steps below the m_recording check run once until
// reset().
void RecordSchedule::startRecord()
{
    LOG(INFO) << "[Record] onRecord recording:" << m_recording;
    if (m_ended) {
        LOG(INFO) << "[Record] the class has ended, no recording";
        return;
    }
    emit sigRecord();
    LocalSetting::instance()->setCurrentClassRecord(classKey());
    if (m_recording)
        return;
    showToast(QCoreApplication::translate("ClassroomManager", "recording starts"));
    // Set before the recorder really starts, which waits for the first paint. isRecording() is
    // therefore true during that wait, and an endClass() in it still calls stopRecord().
    m_recording = true;
    showTip(false);
    // Connected before the recorder is started, so that an early failure is heard too.
    followRecordingFile();
    // The recorder's canvas and thread wait until the class window is on the screen; an
    // end of the class before then drops the start (with the timers).
    runAfterFirstPaint(m_window, m_timers, [] { RecordManager::instance()->startLocalRecord(); });
}

void RecordSchedule::endClass()
{
    if (m_ended)
        return;
    // Set before the steps below, so a call that comes back here meanwhile returns at once and
    // startRecord refuses.
    m_ended = true;
    // Destroying the context object drops the single shots bound to it; the new one gives later
    // timers a valid context.
    delete m_timers;
    m_timers = new QObject(this);
    if (m_toast)
        m_toast->hide();
    if (m_recording) {
        RecordManager::instance()->stopRecord();
        waitForRecordingFile();
    }
}

void RecordSchedule::followRecordingFile()
{
    RtcEngineBase *engine = RtcEngineManager::instance()->engine();
    if (!engine)
        return;
    // Qt::UniqueConnection keeps a repeated call from doubling the notices. It works with member
    // functions but not with lambdas, so these handlers must stay methods.
    connect(engine, &RtcEngineBase::sigRecordSaved, this, &RecordSchedule::onRecordingSaved,
            Qt::UniqueConnection);
    connect(engine, &RtcEngineBase::sigRecordFileFailed, this, &RecordSchedule::onRecordingFailed,
            Qt::UniqueConnection);
}

void RecordSchedule::waitForRecordingFile()
{
    RtcEngineBase *engine = RtcEngineManager::instance()->engine();
    if (!engine || !engine->isRecordingFileBusy())
        return;
    LOG(INFO) << "[Record] waiting for the recording's file";
    // Nothing else runs meanwhile: the class's own news still on its way must not act on a
    // classroom that is being left.
    if (!engine->finishRecordingFile(kFileWaitMs))
        LOG(WARNING) << "[Record] the recording's file was not finished in time";
}

// A window of its own: it stays when the class's windows close, and the program ends when
// the teacher has closed it.
void RecordSchedule::onRecordingSaved(const QString &path, qint64 lengthMs)
{
    LOG(INFO) << "[Record] the class recording was saved to " << path.toStdString() << " lasting "
              << lengthMs << " ms";
    // QTime wraps at 24 hours, so the length is capped at 86399000 ms, shown as 23:59:59. A
    // recording of 3725000 ms reads 1:02:05.
    const QString length = QTime(0, 0)
                               .addMSecs(int(qBound<qint64>(0, lengthMs, 86399000)))
                               .toString(QStringLiteral("H:mm:ss"));
    // Both values go into one arg call, so a path that itself contains %1 or %2 is left as it is.
    const QString text = tr("The class recording (%1) was saved to %2")
                             .arg(length, QDir::toNativeSeparators(path));
    LOG(INFO) << "[Record] notice: " << text.toStdString();
    auto *notice = new DCommonMessageBox(nullptr, tr("class recording"), text, tr("mb ok"),
                                         QString(), QString(), QStringLiteral("info"), true, 180);
    notice->setWindowTitle(tr("class recording"));
    notice->open();
}

void RecordSchedule::onRecordingFailed(const QString &folder, const QString &reason)
{
    const QString text
        = tr("The class recording could not be written to %1 (%2). Nothing of it was kept.")
              .arg(QDir::toNativeSeparators(folder), reason);
    LOG(WARNING) << "[Record] notice: " << text.toStdString();
    auto *notice = new DCommonMessageBox(nullptr, tr("class recording"), text, tr("mb ok"),
                                         QString(), QString(), QStringLiteral("info"), true, 180);
    notice->setWindowTitle(tr("class recording"));
    notice->open();
}

void RecordSchedule::hideTip()
{
    if (m_toast)
        m_toast->hide();
}

void RecordSchedule::showTip(bool show)
{
    if (!m_toast)
        return;
    // Hides the whole toast, whichever content it shows; a running countdown strip disappears too.
    if (!show) {
        m_toast->hide();
        return;
    }
    placeToast();
    m_toast->showRecordTip();
}

void RecordSchedule::showCountdown(bool show)
{
    if (!m_toast)
        return;
    if (!show) {
        m_toast->hide();
        return;
    }
    // placeToast centres by the toast's current width, so here it measures after the switch to the
    // countdown.
    m_toast->showCountdown();
    placeToast();
}

// Centred over the board, 70 pixels below its top.
void RecordSchedule::placeToast()
{
    // The board is looked up by object name at each call. If the window is gone or has no such
    // child, the toast stays where it was.
    QWidget *board = m_window ? m_window->findChild<QWidget *>(QStringLiteral("board")) : nullptr;
    if (!board)
        return;
    const QPoint topLeft = board->mapToGlobal(QPoint(0, 0));
    // A board 1000 pixels wide and a toast of 300 give a left offset of 350 from the board's edge.
    m_toast->move(topLeft + QPoint((board->width() - m_toast->width()) / 2, 70));
}

void RecordSchedule::reset()
{
    delete m_timers;
    m_timers = new QObject(this);
    // The toast handed to setToast is destroyed here, and its QPointer then reads null; the class
    // window is only forgotten. A new toast has to be set before the next plan() for tips to show.
    delete m_toast;
    m_window = nullptr;
    m_recording = false;
    m_ended = false;
}
