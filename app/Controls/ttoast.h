#pragma once

#include "app/Controls/twidget.h"

class QLabel;
class QTimer;

// The common toast: a dark rounded box with one white text that closes (and deletes
// itself) a while after it is shown.
class TToast : public TWidget
{
    Q_OBJECT

public:
    static constexpr int kDefaultDurationMs = 2000;

    explicit TToast(QWidget *parent = nullptr);

    void setText(const QString &text);
    // Same, with small margins around the text.
    void setTextCompact(const QString &text);
    QString text() const;

    // How long the toast stays once shown; restarts a running count.
    void setDurationMs(int durationMs);

public slots:
    void show();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_label = nullptr;
    QTimer *m_timer = nullptr;
};
