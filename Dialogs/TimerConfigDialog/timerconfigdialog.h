#pragma once

#include "app/Controls/tdialog.h"
#include "roomcore/timerprotocol.h"

#include <QTime>

class QComboBox;
class QPushButton;

// The teacher's class timer: a countdown or a count-up of up to 59:59, set in minutes and
// seconds.  Sending it starts the timer on the teacher's board at once and for every
// member through the room; a zero duration is refused.  Closed (and deleted) once sent.
class TimerConfigDialog : public TDialog
{
    Q_OBJECT

public:
    explicit TimerConfigDialog(QWidget *parent);

signals:
    // The timer was created: it runs from startMs to endMs (server time); voice is true.
    void showTimer(qint64 startMs, qint64 endMs, TimerProtocol::Type type, bool voice);

public slots:
    void changedTime(const QString &text);
    void btnCountClicked();
    void btnCountDownClicked();
    void returnZero();
    void createTimer();

private:
    void choose(QPushButton *chosen, QPushButton *other);
    void updateButtons();
    QComboBox *makeCombo(QWidget *parent, const char *name);

    QTime m_duration { 0, 0, 0, 0 };
    QPushButton *m_countDown = nullptr;
    QPushButton *m_countUp = nullptr;
    QPushButton *m_returnZero = nullptr;
    QPushButton *m_send = nullptr;
    QComboBox *m_minutes = nullptr;
    QComboBox *m_seconds = nullptr;
};
