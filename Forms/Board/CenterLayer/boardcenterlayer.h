#pragma once

#include "roomcore/pushanswersheetmanager.h"

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVBoxLayout>
#include <QVector>

class QWidget;
class StudentAnserSheetWidget;

// The layer over the board's pages: the class clock, the time-over strip under which the
// stage tiles are stacked, and the answer sheets as they reach the board (the teacher's
// live results, the student's answer panel and the student's result).
//
// The class clock ticks every second once the class is active and hands the class time to
// the title bar through RoomStatusManager::onLiveTimeUpdate: started when the server time
// is past the class's scheduled start, and the time from (or to) that start.
class BoardCenterLayer : public QVBoxLayout
{
    Q_OBJECT
public:
    explicit BoardCenterLayer(QWidget *board);

    // Reports the class time at once and then every second; a second call restarts it.
    void startClassClock();
    // The time-over strip, a child of the board.
    QWidget *timeLeftNotify() const { return m_timeLeftNotify; }

    // The teacher has sent a sheet: the live results open (or come forward).
    void OnTeacherSetSheet(const QVector<QString> &options, const QVector<qint64> &rightAnswers,
                           int liveMemberNumber);

public slots:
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

    QPointer<QWidget> m_timeLeftNotify;
    StudentAnserSheetWidget *m_answerPanel = nullptr;
    QTimer m_classClock;
};
