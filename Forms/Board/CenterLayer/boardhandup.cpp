/*
 * Turns a press and its release into a raised and a lowered hand in the room. A press starts two
 * timers: one calls release() at the hold limit, the other ends the rest. Mouse release and hold
 * limit share release(), which measures the span from m_pressTime.
 */
#include "Forms/Board/CenterLayer/boardhandup.h"

#include "roomcore/eventtracting.h"
#include "roomcore/handupmanager.h"
#include "roomcore/usermanager.h"
#include "utilcore/timeutil.h"

#include <glog/logging.h>

namespace {

constexpr int kHoldMs = 60000;
constexpr int kRestMs = 3000;
constexpr qint64 kClickMs = 100;

} // namespace

BoardHandup::BoardHandup(QWidget *parent)
    : m_holdTimer(this)
{
    Q_UNUSED(parent)
    m_face = StudentButtonFace::build(this, QSize(32, 32), tr("handup"));
    m_holdTimer.setSingleShot(true);
    connect(&m_holdTimer, &QTimer::timeout, this, &BoardHandup::release);
    updateLook();
}

void BoardHandup::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    if (!m_enabled)
        return;
    LOG(INFO) << "student handup clicked...";
    HandupManager::instance()->doHandup(true);
    m_holdTimer.start(kHoldMs);
    m_pressTime = getNowMilliSecondTime();
    m_enabled = false;
    m_raised = true;
    updateLook();
    // The rest counts from the press, not the release: a hand let go after 1 s leaves 2 s in which
    // a press raises nothing.
    QTimer::singleShot(kRestMs, this, [this] {
        m_enabled = true;
        updateLook();
    });
}

void BoardHandup::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    release();
}

void BoardHandup::release()
{
    // The hand is down now: the hold limit has nothing left to lower.
    m_holdTimer.stop();
    LOG(INFO) << "student handup canceled...";
    m_raised = false;
    updateLook();
    HandupManager::instance()->doHandup(false);
    const qint64 held = getNowMilliSecondTime() - m_pressTime;
    // A span of 80 ms is a click, 101 ms a long press; a negative span, from a clock that went
    // back, counts as a click.
    const bool click = held < 0 || held <= kClickMs;
    EventTracting::sendEvent(click ? QStringLiteral("LiveUserClickRaiseHand")
                                   : QStringLiteral("LiveUserLongRaiseHand"),
                             2, UserManager::instance()->userId(), 2, 2, QString());
}

void BoardHandup::updateLook()
{
    // Either flag keeps the hover picture: after a 1 s hold it lasts until the rest ends, after a
    // 10 s hold until the release.
    if (m_raised || !m_enabled)
        m_face.show(
            QStringLiteral("border-image:url(:/board/res/default/board/ic_stu_handup_hover.png);"),
            QStringLiteral("color: rgba(255,255,255,0.5);font-size:12px;"));
    else
        m_face.show(
            QStringLiteral("border-image:url(:/board/res/default/board/ic_stu_handup.png);"),
            QStringLiteral("color: rgba(255,255,255,0.8);font-size:12px;"));
}
