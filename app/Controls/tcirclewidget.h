#pragma once

#include "app/Controls/tlabel.h"

class QTimer;

// Busy spinner: turns its svgImage by 10 degrees every 50 ms for as long as it exists.
class TCircleWidget : public TLabel
{
    Q_OBJECT

public:
    explicit TCircleWidget(QWidget *parent = nullptr);

    int angle() const { return m_angle; }

public slots:
    void onTimeout();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTimer *m_timer = nullptr;
    int m_angle = 0;
};
