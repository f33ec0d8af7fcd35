#pragma once

#include "app/Controls/floatlayout.h"
#include "roomcore/pushanswersheetmanager.h"
#include "roomcore/timerprotocol.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <QVector>

class QVBoxLayout;
class QWidget;
class StudentAnserSheetWidget;
class TimeLeftNotify;
class TimerWidget;

// The layer over the board's pages: the class clock with the time-over strip (under which
// the stage tiles are stacked), the class timer, and the answer sheets as they reach the
// board (the teacher's live results, the student's answer panel and the student's result).
//
// The class clock ticks every second once the class is active and hands the class time to
// the title bar through RoomStatusManager::onLiveTimeUpdate: started when the server time
// is past the class's scheduled start, and the time from (or to) that start.  For 30
// minutes after the scheduled end every member reports the time left and the teacher sees
// it in the strip; then the teacher's client is told once, through
// RoomStatusManager::onTimeOver, and the class closes.  A jump of the clock by 10 s or
// more holds all this until the server time has been asked again.
//
// The class timer lies at the bottom right of the board until the room gives it a place,
// which every member shows at the same page position.
class BoardCenterLayer : public FloatLayout
{
    Q_OBJECT
public:
    explicit BoardCenterLayer(QWidget *board);
    ~BoardCenterLayer() override;

    // Reports the class time at once and then every second; a second call restarts it.
    void startClassClock();
    // The time-over strip, a child of the board.
    QWidget *timeLeftNotify() const;
    bool isTimerVisible() const;

    // The teacher has sent a sheet: the live results open (or come forward).
    void OnTeacherSetSheet(const QVector<QString> &options, const QVector<qint64> &rightAnswers,
                           int liveMemberNumber);

    void setGeometry(const QRect &rect) override;

public slots:
    // Shows the timer running from startMs to endMs (server time) at the room's place.
    void showTimer(qint64 startMs, qint64 endMs, TimerProtocol::Type type);
    void onTimerRemove();
    void onTimerRestored(TimerProtocol::Type type, qint64 start, qint64 duration);
    void onTimerMoved(int x, int y);
    void RestoreAnswerSheetData(const QVector<QString> &options,
                                const QVector<qint64> &rightAnswers,
                                const StudentAnswerType &studentAnswer, int liveMemberNumber);
    void OnStudentSubmitSheet(const StudentAnswerType &studentAnswer);
    void OnTeacherSendSheet(const QVector<QString> &options, const QVector<qint64> &rightAnswer);
    void OnTeacherRemoveSheet();
    void OnStudentFinishSheet(bool result, const QVector<QString> &rightAnswers);

private:
    void showAnswerPanel(const QVector<QString> &options, const QVector<qint64> &rightAnswers);
    void tickClassClock();
    void showTimeLeft(qint64 remainingMs);

    QTimer m_classClock;
    TimeLeftNotify *m_timeLeftNotify = nullptr;
    QVBoxLayout *m_timerColumn = nullptr;
    TimerWidget *m_timer = nullptr;
    StudentAnserSheetWidget *m_answerPanel = nullptr;
    qint64 m_lastTickMs = 0;
    bool m_awaitingServerTime = false;
    bool m_timeOverSent = false;
};
