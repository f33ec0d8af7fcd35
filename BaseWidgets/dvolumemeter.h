#pragma once

#include "BaseWidgets/basewidgets_global.h"

#include <QColor>
#include <QWidget>

// Volume bar segment: the owner sizes it to the level; it paints itself red.
class BASEWIDGETS_EXPORT DVolumeMeter : public QWidget
{
    Q_OBJECT

public:
    explicit DVolumeMeter(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
};
