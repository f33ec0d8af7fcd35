#pragma once

#include <QWidget>

class QLabel;
class QTimer;

// The pill toast: a translucent rounded bar with a warning icon and a text, used for
// warnings and the network state. Hidden, it stays alive and can be shown again.
class QToast : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kDefaultDurationMs = 2000;

    QToast();

    // The pill takes the text's width; a text too long for the widest pill wraps onto
    // more lines and the pill grows downwards.
    void setText(const QString &text, bool showIcon);
    QString text() const;

    // How long an auto-hidden toast stays; restarts a running count.
    void setDurationMs(int durationMs);

public slots:
    void showToast(bool autoHide);
    void showToast();
    void hideToast();

private:
    // Fixes the toast's size to its text; a text wider than the toast may grow is wrapped
    // onto more lines at the widest width instead.
    void fitToText();

    QWidget *m_background = nullptr;
    QLabel *m_icon = nullptr;
    QLabel *m_message = nullptr;
    QTimer *m_timer = nullptr;
    bool m_showIcon = true;
};
