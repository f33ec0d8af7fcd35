#pragma once

#include "BaseWidgets/basewidgets_global.h"

#include <QWidget>

class QLabel;

// Self-closing text bubble. With a time-out it closes that many milliseconds after being
// shown; without one (0) it closes when its window loses activation.
class BASEWIDGETS_EXPORT DBubbleWidget : public QWidget
{
    Q_OBJECT

public:
    DBubbleWidget(const QString &text, int timeoutMs, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QLabel *m_label = nullptr;
    int m_timeoutMs = 0;
};
