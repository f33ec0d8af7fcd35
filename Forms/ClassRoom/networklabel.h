#pragma once

#include "app/Controls/tlabel.h"

// The title bar's network indicator: tells when the pointer enters and leaves it.
class NetworkLabel : public TLabel
{
    Q_OBJECT

public:
    explicit NetworkLabel(QWidget *parent = nullptr);

signals:
    void sigMouseEnterEvent(bool bEnter);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
};
