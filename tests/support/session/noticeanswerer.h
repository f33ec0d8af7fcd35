#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QWidget;

// Answers the classroom's forced-exit notice the way the user does, by pressing its
// button, once it has been on screen for a while.  The notice runs its own event loop, so
// the answer comes from a timer of this object.
class NoticeAnswerer : public QObject
{
    Q_OBJECT
public:
    explicit NoticeAnswerer(QObject *parent = nullptr);

    // How long a notice stays up before it is answered; a negative value leaves it alone.
    void setAnswerAfterMs(int ms) { m_answerAfterMs = ms; }
    int answered() const { return m_answered; }

private:
    void onTick();

    QTimer m_timer;
    QPointer<QWidget> m_notice;
    QElapsedTimer m_shown;
    int m_answerAfterMs = 0;
    int m_answered = 0;
};
