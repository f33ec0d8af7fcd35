#pragma once

#include <QTimer>
#include <QWidget>

class CanvasList;
class PracticeSignpost;
class QLabel;
class QPushButton;

// The teacher's practice page: the tutoring bar over the list of dot-paper pages
// (PracticeCanvasController's CanvasList) and the signpost to a student's writing.  The bar
// starts and ends the tutoring of the selected student, names the student tutored or
// looked at, and counts the tutoring time.
class PracticeModule : public QWidget
{
    Q_OBJECT
public:
    explicit PracticeModule(QWidget *parent);

    bool isTutoring() const { return m_tutorMode; }

public slots:
    void initUI();
    void startTutor();
    void closeTutor();
    void changeTutorUI(bool tutor);
    void onGotoStudentWriting(double pos);

signals:
    void changeTutorMode(bool tutor);

private:
    void showTime();
    QString selectedNickname() const;

    QWidget *m_bar = nullptr;
    QLabel *m_timeLabel = nullptr;
    QWidget *m_timeIcon = nullptr;
    QLabel *m_titleLabel = nullptr;
    QPushButton *m_startButton = nullptr;
    QPushButton *m_closeButton = nullptr;
    CanvasList *m_list = nullptr;
    PracticeSignpost *m_signpost = nullptr;
    bool m_tutorMode = false;
    qint64 m_tutorStartTime = 0;
    QTimer m_clock;
};
