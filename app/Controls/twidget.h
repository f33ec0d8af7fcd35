/*
 * A plain widget with the scaled setters that also reports a mouse release as clicked().
 */
#pragma once

#include "app/Controls/tscaled.h"

#include <QWidget>

class TWidget : public TScaled<QWidget>
{
    Q_OBJECT

public:
    explicit TWidget(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};
