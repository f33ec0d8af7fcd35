/*
 * Runs the timer's face from server time. start() stores the range and starts the tick; each tick
 * reads the time again and redraws, and at the end hands over to a delay that finishes in
 * hideTimer(). An active tick is what counts as running, so stopTimer() does nothing without one.
 * A teacher's drag moves the widget in pixels, and the release sends the place to TimerManager in
 * page units.
 */
#include "Forms/Board/CenterLayer/timerwidget.h"

#include "Forms/Board/CenterLayer/timerclock.h"
#include "Forms/Board/CenterLayer/timerplace.h"
#include "app/Controls/dpiutil.h"
#include "app/Controls/formhelpers.h"
#include "managers/UserVideoManager/seatids.h"
#include "managers/UserVideoManager/uservideomanager.h"
#include "roomcore/datacenter.h"
#include "roomcore/servertime.h"
#include "roomcore/timermanager.h"
#include "roomcore/usermanager.h"

#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMediaPlayer>
#include <QMouseEvent>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Reading the time five times a second keeps a change of the shown second from lagging by much
// more than 200 ms.
constexpr int kTickMs = 200;
constexpr int kHideAfterEndMs = 1000;
// The warning lasts five seconds: it plays once when no more than that is left, and only
// for a timer that starts with more than four seconds to go.
constexpr qint64 kSoundLeadMs = 5000;
constexpr qint64 kSoundArmMs = 4000;
const char kSound[] = "qrc:/effec/res/default/effect/timer_countdown5.mp3";
constexpr int kSoundVolume = 20;

QBoxLayout *bare(QBoxLayout *layout)
{
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

} // namespace

TimerWidget::TimerWidget(QWidget *board)
    : QWidget(board)
{
    setObjectName(QStringLiteral("TimerWidget"));
    setAttribute(Qt::WA_TranslucentBackground);
    // Decides the layout once, here; the mouse handlers and hideTimer() ask for the role again
    // each time.
    const bool teacher = UserManager::isTeacherRole();

    auto *outer = named(bare(new QHBoxLayout(this)), "horizontalLayout_3");
    auto *frame = named(new QFrame(this), "frame");
    outer->addWidget(frame);
    auto *rows = named(bare(new QVBoxLayout(frame)), "verticalLayout");
    auto *top = named(new QWidget(frame), "top");
    auto *topRow = named(bare(new QHBoxLayout(top)), "horizontalLayout");
    auto *picture = named(new QLabel(top), "labelPix");
    picture->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_time = named(new QLabel(top), "labelTime");
    m_time->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_time->setAlignment(Qt::AlignCenter);
    m_time->setText(TimerClock::minutesText(0));
    topRow->addWidget(picture);
    topRow->addWidget(m_time);
    rows->addWidget(top);
    auto *bottom = named(new QWidget(frame), "bottom");
    auto *bottomRow = named(bare(new QHBoxLayout(bottom)), "horizontalLayout_2");
    bottomRow->setContentsMargins(20, 0, 20, 14);
    auto *end = named(new QPushButton(tr("end"), bottom), "btnClose");
    bottomRow->addWidget(end);
    rows->addWidget(bottom);

    QString sheet;
    if (teacher) {
        setFixedSize(px(134), px(88));
        picture->hide();
        topRow->setContentsMargins(px(34), 0, px(35), 0);
        sheet = QStringLiteral(":/qss/widget/TimerWidget");
        // During the second after the end the tick is already stopped, so a click then does
        // nothing and the delay does the hiding.
        connect(end, &QPushButton::clicked, this, [this] { stopTimer(false); });
    } else {
        setFixedSize(px(200), px(70));
        bottom->hide();
        picture->setFixedSize(px(37), px(33));
        topRow->setSpacing(px(16));
        topRow->setContentsMargins(px(27), 0, px(29), 0);
        sheet = QStringLiteral(":/qss/widget/UserTimerWidget");
    }
    setStyleSheet(scaleStyleSheetPx(readStyleSheetFile(sheet), DpiUtil::factor()));

    m_tick.setInterval(kTickMs);
    connect(&m_tick, &QTimer::timeout, this, &TimerWidget::tick);
    m_hideDelay.setSingleShot(true);
    m_hideDelay.setInterval(kHideAfterEndMs);
    connect(&m_hideDelay, &QTimer::timeout, this, [this] {
        if (m_player)
            m_player->stop();
        hideTimer();
    });
}

// Does not go through hideTimer(), so destroying the teacher's widget does not remove the timer
// from TimerManager.
TimerWidget::~TimerWidget()
{
    m_tick.stop();
    m_hideDelay.stop();
    if (m_player)
        m_player->stop();
}

void TimerWidget::start(qint64 startMs, qint64 endMs, TimerProtocol::Type type)
{
    // A delay left from an earlier run would otherwise hide the new timer within a second.
    m_hideDelay.stop();
    m_startMs = startMs;
    m_endMs = endMs;
    m_currentMs = ServerTime::instance()->getNowTime();
    // With 60 s to go the sound is armed and plays at 5 s; with 4.5 s it plays at once, in the
    // updateDisplay() below; with 3 s, as for someone who joins late, it stays silent.
    m_soundArmed = m_endMs - m_currentMs > kSoundArmMs;
    m_type = type;
    // Draws at once, since the first tick comes 200 ms later and the old time would stand until
    // then.
    updateDisplay();
    m_tick.start();
}

void TimerWidget::hideTimer()
{
    qInfo() << "hideTimer";
    hide();
    if (UserManager::isTeacherRole())
        TimerManager::instance()->removeTimer();
}

void TimerWidget::stopTimer(bool)
{
    if (!m_tick.isActive())
        return;
    // Stopped before hideTimer(), so a further stopTimer() call made while the timer is being
    // removed returns at the check above.
    m_tick.stop();
    if (m_player)
        m_player->stop();
    hideTimer();
}

void TimerWidget::tick()
{
    m_currentMs = ServerTime::instance()->getNowTime();
    updateDisplay();
    // The end is read from the clock, not counted in ticks, so late ticks do not lengthen the
    // timer. Stopping the tick here also means the delay is started once per run.
    if (m_currentMs >= m_endMs && m_tick.isActive()) {
        m_tick.stop();
        m_hideDelay.start();
    }
}

void TimerWidget::updateDisplay()
{
    m_time->setText(
        TimerClock::minutesText(TimerClock::shownSeconds(m_type, m_startMs, m_endMs, m_currentMs)));
    // Measured against the end and not the shown number, so a count-up warns before its end as
    // well. Disarming first keeps the following ticks from playing it again.
    if (m_soundArmed && m_endMs - m_currentMs <= kSoundLeadMs) {
        m_soundArmed = false;
        // Made at the first warning and kept for later runs; as a child it goes with the widget.
        if (!m_player) {
            m_player = new QMediaPlayer(this);
            m_player->setMedia(QUrl(QString::fromLatin1(kSound)));
            m_player->setVolume(kSoundVolume);
        }
        m_player->play();
    }
}

void TimerWidget::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    if (!UserManager::isTeacherRole() || event->button() != Qt::LeftButton)
        return;
    m_dragging = true;
    // The distance between the pointer's screen position and the widget's position in its parent.
    // Subtracting it from a later pointer position gives the new place in the parent's
    // coordinates, with the grabbed spot still under the pointer.
    m_dragOffset = event->globalPos() - pos();
    event->accept();
}

void TimerWidget::mouseMoveEvent(QMouseEvent *event)
{
    // A move event's button() is always NoButton; the held buttons are in buttons().
    if (UserManager::isTeacherRole() && m_dragging && (event->buttons() & Qt::LeftButton)) {
        move(event->globalPos() - m_dragOffset);
        event->accept();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void TimerWidget::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    if (!UserManager::isTeacherRole() || !m_dragging)
        return;
    // Cleared before the zoom check, so the drag ends even when no place can be sent.
    m_dragging = false;
    const float zoom = UserVideoManager::instance()->boardZoom();
    if (zoom <= 0)
        return;
    const auto model = DataCenter::instance()->getClassroomModel();
    const TimerPlace place { zoom, seats::kTopBand, model->boardAspectWidth,
                             model->boardAspectHeight };
    // The same place the last move gave, converted and kept on the board. The widget is not moved
    // here, even when toPage() pulled the place back.
    const QPoint page = place.toPage(event->globalPos() - m_dragOffset, size());
    TimerManager::instance()->moveTimer(page.x(), page.y());
}
