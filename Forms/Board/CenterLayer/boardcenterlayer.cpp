#include "Forms/Board/CenterLayer/boardcenterlayer.h"

#include "Dialogs/AnswerSheetDialog/answersheetresultdialog.h"
#include "Dialogs/AnswerSheetDialog/studentansersheetwidget.h"
#include "Dialogs/AnswerSheetDialog/studentanswersheetresultdialog.h"
#include "Forms/Board/CenterLayer/timeleftnotify.h"
#include "Forms/Board/CenterLayer/timerclock.h"
#include "Forms/Board/CenterLayer/timerplace.h"
#include "Forms/Board/CenterLayer/timerwidget.h"
#include "app/Controls/formhelpers.h"
#include "app/Global/windownames.h"
#include "app/Util/windowsmanager.h"
#include "managers/UserVideoManager/seatids.h"
#include "managers/UserVideoManager/uservideomanager.h"
#include "roomcore/datacenter.h"
#include "roomcore/roomstatusmanager.h"
#include "roomcore/servertime.h"
#include "roomcore/timermanager.h"
#include "roomcore/usermanager.h"

#include <QDebug>
#include <QVBoxLayout>
#include <QWidget>

namespace {

const int kClassClockMs = 1000;
// A step of the clock this long between two ticks is a changed local clock, not time gone.
constexpr qint64 kClockJumpMs = 10000;
// How long the class may run on past its scheduled end.
constexpr qint64 kGracePeriodMs = 30 * 60 * 1000;
// A place the room keeps for the timer is taken this long after it was handed over on
// entering, once the board has its size.
constexpr int kRestoredPlaceDelayMs = 1000;
// The strip sits under the teacher's 30 px band; the timer column keeps off the board's
// right edge and, on a teacher's board with the seats above it, off the tool bar below.
constexpr int kStripTop = 30;
constexpr int kColumnSpacing = 10;
constexpr int kColumnRight = 22;
constexpr int kColumnBottomOverToolBar = 65;
constexpr int kColumnBottom = 12;

bool isTeacher()
{
    return UserManager::isTeacherRole();
}

AnswerSheetResultDialog *openResultDialog()
{
    return qobject_cast<AnswerSheetResultDialog *>(
        WindowsManager::findWidget(WindowName::AnswerSheetResultDialog));
}

void insertAnswers(AnswerSheetResultDialog *dialog, const StudentAnswerType &studentAnswer)
{
    for (auto it = studentAnswer.cbegin(); it != studentAnswer.cend(); ++it)
        dialog->insertStudentAnswer(it.key(), it->first, it->second);
}

} // namespace

BoardCenterLayer::BoardCenterLayer(QWidget *board)
{
    setFillCount(0);
    const auto model = DataCenter::instance()->getClassroomModel();

    m_timeLeftNotify = new TimeLeftNotify(board);
    m_timeLeftNotify->hide();
    addWidget(m_timeLeftNotify, Qt::AlignLeft | Qt::AlignTop, QMargins(0, px(kStripTop), 0, 0));

    m_timerColumn = new QVBoxLayout;
    m_timerColumn->setObjectName(QStringLiteral("timerColumn"));
    m_timerColumn->setSpacing(kColumnSpacing);
    m_timerColumn->setSizeConstraint(QLayout::SetMinimumSize);
    const bool seatsAbove = model && !model->seatsBesideBoard;
    const int bottom = isTeacher() && seatsAbove ? kColumnBottomOverToolBar : kColumnBottom;
    addLayout(m_timerColumn, Qt::AlignRight | Qt::AlignBottom,
              QMargins(0, 0, px(kColumnRight), px(bottom)));

    m_timer = new TimerWidget(board);
    m_timer->hide();
    m_timerColumn->addWidget(m_timer, 0, Qt::AlignRight);

    m_classClock.setInterval(kClassClockMs);
    connect(&m_classClock, &QTimer::timeout, this, &BoardCenterLayer::tickClassClock);
    connect(ServerTime::instance(), &ServerTime::onGetServerTime, this, [this] {
        m_lastTickMs = ServerTime::instance()->getNowTime();
        m_awaitingServerTime = false;
    });

    TimerManager *timers = TimerManager::instance();
    connect(timers, &TimerManager::timerRemove, this, &BoardCenterLayer::onTimerRemove);
    connect(timers, &TimerManager::timerRestored, this, &BoardCenterLayer::onTimerRestored);
    connect(timers, &TimerManager::timerSlideMove, this, &BoardCenterLayer::onTimerMoved);
    connect(timers, &TimerManager::timerSlideRestored, this, [this](int x, int y) {
        QTimer::singleShot(kRestoredPlaceDelayMs, this, [this, x, y] { onTimerMoved(x, y); });
    });

    PushAnswerSheetManager *sheets = PushAnswerSheetManager::instance();
    connect(sheets, &PushAnswerSheetManager::onInit, this,
            &BoardCenterLayer::RestoreAnswerSheetData);
    if (isTeacher()) {
        connect(sheets, &PushAnswerSheetManager::OnStudentSubmitSheet, this,
                &BoardCenterLayer::OnStudentSubmitSheet);
        return;
    }
    // The student's panel waits below the timer for a sheet.
    m_answerPanel = new StudentAnserSheetWidget(board);
    m_answerPanel->hide();
    m_timerColumn->addWidget(m_answerPanel, 0, Qt::AlignRight);
    connect(sheets, &PushAnswerSheetManager::OnTeacherSendSheet, this,
            &BoardCenterLayer::OnTeacherSendSheet);
    connect(sheets, &PushAnswerSheetManager::OnTeacherRemoveAnswerSheet, this,
            &BoardCenterLayer::OnTeacherRemoveSheet);
    connect(sheets, &PushAnswerSheetManager::OnStudentSubmitSheet, this,
            &BoardCenterLayer::OnStudentSubmitSheet);
    connect(m_answerPanel, &StudentAnserSheetWidget::onAnswerResults, this,
            &BoardCenterLayer::OnStudentFinishSheet);
}

BoardCenterLayer::~BoardCenterLayer() = default;

QWidget *BoardCenterLayer::timeLeftNotify() const
{
    return m_timeLeftNotify;
}

bool BoardCenterLayer::isTimerVisible() const
{
    return m_timer->isVisible();
}

void BoardCenterLayer::startClassClock()
{
    m_lastTickMs = ServerTime::instance()->getNowTime();
    tickClassClock();
    m_classClock.start();
}

void BoardCenterLayer::tickClassClock()
{
    const auto model = DataCenter::instance()->getClassroomModel();
    const qint64 startMs = model->startTime;
    const qint64 endMs = model->endTime;
    const qint64 nowMs = ServerTime::instance()->getNowTime();
    if (!m_awaitingServerTime && qAbs(nowMs - m_lastTickMs) >= kClockJumpMs) {
        qInfo() << "local time changes more than 10s,request server timer!";
        m_awaitingServerTime = true;
        ServerTime::instance()->getServerTime();
        return;
    }
    m_lastTickMs = nowMs;
    qint64 remainingMs = 0;
    const qint64 overMs = nowMs - endMs;
    // A class without a scheduled end runs on.
    if (endMs > 0 && overMs >= 0 && !m_awaitingServerTime) {
        if (overMs >= kGracePeriodMs) {
            if (isTeacher()) {
                // Told once: the class closes on it.
                if (!m_timeOverSent) {
                    m_timeOverSent = true;
                    emit RoomStatusManager::instance()->onTimeOver();
                }
                showTimeLeft(0);
            }
        } else {
            remainingMs = kGracePeriodMs - overMs;
            if (isTeacher())
                showTimeLeft(remainingMs);
        }
    }
    // Before the start the clock counts down to it: the distance is never negative.
    emit RoomStatusManager::instance()->onLiveTimeUpdate(nowMs > startMs, qAbs(nowMs - startMs),
                                                         false, remainingMs);
}

void BoardCenterLayer::showTimeLeft(qint64 remainingMs)
{
    m_timeLeftNotify->setText(
        tr("Classroom will be closed after %1").arg(TimerClock::minutesText(remainingMs / 1000)));
    m_timeLeftNotify->show();
}

void BoardCenterLayer::showTimer(qint64 startMs, qint64 endMs, TimerProtocol::Type type)
{
    qInfo() << "showTimer";
    m_timer->show();
    m_timer->start(startMs, endMs, type);
    const QPoint place = TimerManager::instance()->currentTimerPos();
    onTimerMoved(place.x(), place.y());
}

void BoardCenterLayer::onTimerRemove()
{
    m_timer->stopTimer(false);
}

void BoardCenterLayer::onTimerRestored(TimerProtocol::Type type, qint64 start, qint64 duration)
{
    const qint64 endMs = start + duration;
    if (endMs > ServerTime::instance()->getNowTime()) {
        QTimer::singleShot(0, this, [this, start, endMs, type] { showTimer(start, endMs, type); });
        return;
    }
    // It ran out while this member was away.
    TimerManager::instance()->removeTimer();
}

void BoardCenterLayer::onTimerMoved(int x, int y)
{
    if (x < 0 || y < 0)
        return;
    const auto model = DataCenter::instance()->getClassroomModel();
    const TimerPlace place { UserVideoManager::instance()->boardZoom(),
                             isTeacher() ? seats::kTopBand : 0, model->boardAspectWidth,
                             model->boardAspectHeight };
    m_timer->move(place.toBoard(QPoint(x, y), m_timer->size()));
}

void BoardCenterLayer::setGeometry(const QRect &rect)
{
    FloatLayout::setGeometry(rect);
    // A layout pass puts the timer back in its column: the room's place holds.
    if (m_timer->isVisible()) {
        const QPoint place = TimerManager::instance()->currentTimerPos();
        onTimerMoved(place.x(), place.y());
    }
}

void BoardCenterLayer::OnTeacherSetSheet(const QVector<QString> &options,
                                         const QVector<qint64> &rightAnswers, int liveMemberNumber)
{
    QWidget *dialog = openResultDialog();
    if (!dialog) {
        dialog
            = new AnswerSheetResultDialog(options, rightAnswers, liveMemberNumber,
                                          WindowsManager::findWidget(WindowName::ClassRoomWidget));
    }
    dialog->show();
}

void BoardCenterLayer::RestoreAnswerSheetData(const QVector<QString> &options,
                                              const QVector<qint64> &rightAnswers,
                                              const StudentAnswerType &studentAnswer,
                                              int liveMemberNumber)
{
    if (UserManager::isTeacherRole()) {
        AnswerSheetResultDialog *dialog = openResultDialog();
        if (!dialog) {
            dialog = new AnswerSheetResultDialog(
                options, rightAnswers, liveMemberNumber,
                WindowsManager::findWidget(WindowName::ClassRoomWidget));
        }
        insertAnswers(dialog, studentAnswer);
        dialog->show();
        return;
    }
    if (!UserManager::isStudentRole() || !m_answerPanel)
        return;
    if (studentAnswer.contains(UserManager::instance()->userId()))
        return; // answered already
    showAnswerPanel(options, rightAnswers);
}

void BoardCenterLayer::OnStudentSubmitSheet(const StudentAnswerType &studentAnswer)
{
    if (isTeacher()) {
        if (AnswerSheetResultDialog *dialog = openResultDialog())
            insertAnswers(dialog, studentAnswer);
        return;
    }
    // A rejoining student's own answer, handed back by the room after the sheet: the sheet
    // is done on this client.
    if (m_answerPanel && studentAnswer.contains(UserManager::instance()->userId()))
        m_answerPanel->hide();
}

void BoardCenterLayer::OnTeacherSendSheet(const QVector<QString> &options,
                                          const QVector<qint64> &rightAnswer)
{
    if (isTeacher() || !m_answerPanel)
        return;
    // A room that keeps its state may hand a rejoining student the running sheet again as
    // a send; an answer of this student already held for it means the sheet is done here.
    if (PushAnswerSheetManager::instance()->studentAnswers().contains(
            UserManager::instance()->userId()))
        return;
    showAnswerPanel(options, rightAnswer);
}

void BoardCenterLayer::OnTeacherRemoveSheet()
{
    if (isTeacher() || !m_answerPanel)
        return;
    m_answerPanel->hide();
}

void BoardCenterLayer::OnStudentFinishSheet(bool result, const QVector<QString> &rightAnswers)
{
    // The layer's QObject parent is the board's layout; the widget it lays out is the board.
    auto *dialog = new StudentAnswerSheetResultDialog(result, rightAnswers, parentWidget());
    dialog->playResultSound();
}

void BoardCenterLayer::showAnswerPanel(const QVector<QString> &options,
                                       const QVector<qint64> &rightAnswers)
{
    m_answerPanel->setAnswerSheet(options, rightAnswers);
    m_answerPanel->show();
}
