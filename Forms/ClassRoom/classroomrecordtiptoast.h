#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QTimer;

// The teacher's strip before the class starts: first the notice that the class will be
// recorded (acknowledged once per class with "got it!"), then a countdown to the start
// that ends in sigStartRecord.  A top-level window of its own; the session manager places
// it over the board.
class ClassroomRecordTipToast : public QWidget
{
    Q_OBJECT
public:
    explicit ClassroomRecordTipToast(QWidget *parent = nullptr);
    ~ClassroomRecordTipToast() override;

    void showRecordTip();
    void showCountdown();

    // The countdown's step; 1000 ms in the product.
    void setTickIntervalMs(int intervalMs);

signals:
    void sigStartRecord();

private:
    void onTick();
    void onGotIt();
    qint64 msToStart() const;
    // Puts text into the left label within the room the row leaves it beside the widest
    // right text the strip will show.
    void setLeftText(const QString &text, const QString &widestRightText);

    QLabel *m_leftLabel = nullptr;
    QLabel *m_rightLabel = nullptr;
    QLabel *m_icon = nullptr;
    QPushButton *m_button = nullptr;
    QTimer *m_tickTimer = nullptr;
    int m_tickIntervalMs = 1000;
    QString m_recordTipText;
    QString m_manualText;
    QString m_countdownText;
};
