#pragma once

#include "app/Controls/twidget.h"

class QLabel;

// The red strip at the top left of the teacher's board once the class has run past its
// scheduled end: an alert icon and the time left before the class closes.
class TimeLeftNotify : public TWidget
{
    Q_OBJECT
public:
    explicit TimeLeftNotify(QWidget *parent = nullptr);

    void setText(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_text = nullptr;
};
