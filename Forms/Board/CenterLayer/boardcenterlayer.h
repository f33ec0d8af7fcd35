#pragma once

#include "roomcore/pushanswersheetmanager.h"

#include <QPointer>
#include <QString>
#include <QVBoxLayout>
#include <QVector>

class QWidget;
class StudentAnserSheetWidget;

// The layer over the board's pages: the class clock start, the time-over strip under which
// the stage tiles are stacked, and the answer sheets as they reach the board (the teacher's
// live results, the student's answer panel and the student's result).
class BoardCenterLayer : public QVBoxLayout
{
    Q_OBJECT
public:
    explicit BoardCenterLayer(QWidget *board);

    void startClassClock();
    bool isClassClockStarted() const { return m_clockStarted; }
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

    QPointer<QWidget> m_timeLeftNotify;
    StudentAnserSheetWidget *m_answerPanel = nullptr;
    bool m_clockStarted = false;
};
